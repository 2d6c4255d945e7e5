#!/usr/bin/env python3
"""Writes the texts each dialog must draw, one line per text: the dialog class (or several,
joined by commas, when the text belongs to a family of classes and one of them at least must
draw it), a tab and the text as the descriptions quote it.

    tests/gui/data/make_dialog_texts.py DOCS ECCTL > tests/gui/data/dialog_texts.tsv

DOCS is the folder of the descriptions of the system (*.md files of numbered sections "# Name
N.M: title"), ECCTL the built ecctl. The classes are those the tests open: the per-series
classes ecctl lists and the rows of the class table of DialogTextsTest.cpp. A quoted text is a
dialog's when its words say so (a control kind, an id, a caption, a group box, a column head, a
list of entries, a table column of labels) and not a message, a box's caption, a format or a
file pattern. DBG=1 adds where each text stands and lists on stderr the quoted texts left out.
"""
import os
import re
import subprocess
import sys

docs, ecctl = sys.argv[1], sys.argv[2]
testsrc = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'DialogTextsTest.cpp')
DEBUG = os.environ.get('DBG')

# ---- the dialog classes the tests open
names = set()
for line in subprocess.run([ecctl, 'dialogs'], capture_output=True, text=True, check=True).stdout.splitlines():
    names.add(line.split()[0])
for m in re.finditer(r'\{ "(C\w+)",', open(testsrc).read()):
    names.add(m.group(1))

# ---- numbered sections of the documents
sections = []
for fn in sorted(os.listdir(docs)):
    if not fn.endswith('.md') or fn == 'overview.md':
        continue
    cur = None
    for no, line in enumerate(open(os.path.join(docs, fn), encoding='utf-8'), 1):
        m = re.match(r'# \w+ (\d+)\.(\d+)', line)
        if m:
            cur = (m.group(1) + '.' + m.group(2), [])
            sections.append(cur)
            continue
        if cur:
            # A quotation mark inside a quoted text is written &quot; or \\".
            cur[1].append((fn, no, line.rstrip('\n').replace('\\"', '&quot;')))

QUOTE = re.compile(r'(?:(?<=^)|(?<=[\s(\[,:;/]))"([^"\n]{1,400})"(?=[\s),.;:\]/]|$)')
CLASS = re.compile(r'`(C\w+)`')

# Words before a quote that make it a dialog's text: control kinds, captions, group boxes, heads.
CONTROL = re.compile(
    r'(?:\b(?:check ?box(?:es)?|group box(?:es)?|list box(?:es)?|combo box(?:es)?|edit box(?:es)?|button(?:s)?|'
    r'radio(?: button)?s?|radio group|edit(?:s)?|combo(?:s)?|drop-down(?: list)?|list|static(?: text)?|'
    r'labell?(?:ed|s)?|caption(?:ed|s)?|titled|group|heading(?:s)?|column(?: head(?:s|ings?)?)?|'
    r'heads?|note|read-out|entries|entry|(?:dialog|template)(?: resource)? \d+)\b)[^"]{0,25}$', re.I)
ID_AFTER = re.compile(r'^\s*\(\d{1,5}\)')
ID_BEFORE = re.compile(r'(?<!text )(?<!string )(?<!resp\. )\b\d{3,5}\s*(?:=|:)?\s*$')
MESSAGE = re.compile(r'(?:\b(?:message|asks?|warning|error|status|log|says|saying|prompts?|reports?|tells?|'
                     r'keys?|profile|file name|writes|lines?|menu|command|shows?|beeps?|the text|(?<!labels )(?<!label )reads?|sends?|'
                     r'prints?|format|beeps?|icon|owned by|document|folder|file dialog|string \d+|text \d{4,5}|override|'
                     r'titles? (?:the|of)|window title|main window|frame|present data|gives|section)\b|(?<!check |group |combo |edit. )(?<!list )\bbox(?:es)?\b)[^"]{0,60}$', re.I)
HEAD_OK = re.compile(r'\b(?:rows?|columns?|label|caption|title|heading|head|button|entries|entry|control|group|list|radio|check)', re.I)
HEAD_BAD = re.compile(r'\b(?:lacks|title|message|key|menu|command|format|field|log|macro|keyword|value written|file|box text)', re.I)

# A text the line says the dialog lacks, or gives only in an example of a longer text.
NEGATED = re.compile(r'\b(?:no|without|nor|blanks? before)\s*$', re.I)
EXAMPLE_AFTER = re.compile(r'^\s*(?:with a condition|, in some dialogs with a condition)')

# A line that announces the entries of a list in the bullets under it.
LIST_INTRO = re.compile(r'\b(?:list|entries|combo|drop-down)\b', re.I)

# What stands between two texts of one list: a comma, "and", "or", "..", an id in brackets.
LIST_GAP = re.compile(r'^\s*(?:\(\d{1,5}\))?\s*(?:,|/|\.\.|;)?\s*(?:and|or|then)?\s*(?:\d{3,5}\s*)?$')

# The caption of a message box: a title right after the message's quoted text.
BOX_CAPTION = re.compile(r'"([^"]*)"[^"]{0,120}?\b(?:caption|titled|title)\s*$')

def box_caption(text_before):
    m = BOX_CAPTION.search(text_before)
    return bool(m) and (not textlike(m.group(1)) or m.group(1).endswith(('.', '!', '?')))

def textlike(t):
    """A control's text, not a message, a format or a file pattern."""
    if t != t.strip() or (len(t) == 1 and t.islower()) or '%' in t or '\\n' in t or '|' in t or t.startswith(('*', '.')):
        return False
    if t.endswith('...'):
        return True
    return not (t.endswith(('!', '?')) or (t.endswith('.') and len(t.split()) >= 3))

# Sections whose quoted texts are not a dialog's: what they write (the data listing's text).
SKIP = {'12.101', '12.102', '12.103', '12.105', '12.110'}

# Texts the rules take for a dialog's but that no dialog draws as they stand, with why.
STYLE_VALUES = ('Regular', 'Italic', 'Demibold', 'Demibold Italic', 'Bold', 'Bold Italic')
EXCLUDED = {
    ('1.104', 'X &Title:'): 'named in passing; the Graph Options dialogs draw it',
    ('1.104', 'Y &Title:'): 'named in passing; the Graph Options dialogs draw it',
    ('2.112', 'Override'): 'the check box of the open-file dialog, which the front end draws',
    ('6.101', 'unused column title'): 'the title of a list column whose header is hidden',
    ('6.101', 'Specialty'): 'a category the tree drops while it holds no technique',
    ('11.102', 'Inform'): 'the caption of a message box',
    ('15.115', 'Info'): 'the caption of a message box',
    ('20.108', '2.e-001'): 'named for the live step-function dialog, whose own description gives its lists',
}
for sid in ('3.111', '3.112', '3.114'):
    for value in STYLE_VALUES:
        EXCLUDED[(sid, value)] = 'a value the style box shows for a weight and slant'

out = {}
def add(classes, text, where, sid=None):
    text = text.replace('&quot;', '"')
    if not classes or not textlike(text) or (sid, text) in EXCLUDED:
        return
    key = (tuple(sorted(classes)), text)
    out.setdefault(key, where)

# The classes each section names, and the sections that build on each section: a text of a
# pattern belongs to the classes of the sections that follow the pattern too.
own = {}
users = {}
for sid, lines in sections:
    own[sid] = set()
    for _, _, l in lines:
        own[sid] |= set(CLASS.findall(l)) & names
        m = re.match(r'.*\bBuilds on: (.*?)\. Used by', l)
        if m:
            for ref in re.findall(r'(\d+\.\d+)', m.group(1)):
                users.setdefault(ref, set()).add(sid)

def scope_of(sid, seen=()):
    out = set(own.get(sid, ()))
    for u in users.get(sid, ()):
        if u not in seen:
            out |= scope_of(u, seen + (sid,))
    return out

for sid, lines in sections:
    if sid.startswith('0.') or sid in SKIP:
        continue
    named = scope_of(sid)
    if not own[sid]:
        continue
    header = None
    intro = set()
    last_prose = ''
    list_indent = None
    for fn, no, l in lines:
        if l.startswith('|'):
            cells = [c.strip() for c in l.strip().strip('|').split('|')]
            if header is None:
                header = cells
                # A table introduced as one class's ("Controls of `X`:") is that class's.
                intro = set(CLASS.findall(last_prose)) & names
                if len(intro) != 1 or re.search(r'\b(?:except|lack|lacks|without|not)\b', last_prose):
                    intro = set()
                continue
            if set(''.join(cells)) <= set('-: '):
                continue
            first = set(CLASS.findall(cells[0])) & names
            scope = first or intro or named
            for i, c in enumerate(cells):
                h = header[i] if i < len(header) else ''
                if HEAD_BAD.search(h):
                    continue
                for q in QUOTE.finditer(c):
                    here = scope | (set(CLASS.findall(c[:q.start()])) & names)
                    before = QUOTE.sub('Q', c[:q.start()])
                    ok = HEAD_OK.search(h) or CONTROL.search(before) or ID_AFTER.match(c[q.end():]) or ID_BEFORE.search(before)
                    if ok and not box_caption(c[:q.start()]) and not MESSAGE.search(before) and not NEGATED.search(before) and not EXAMPLE_AFTER.match(c[q.end():]):
                        add(here, q.group(1), f'{fn}:{no}', sid)
                    elif DEBUG:
                        print('DROP', sid, repr(q.group(1)), '|', h, '|', before[-40:], file=sys.stderr)
            continue
        header = None
        if l.strip():
            last_prose = l
        # Bullets under a line that announces a list ("... list, by technique:") give its entries.
        indent = len(l) - len(l.lstrip())
        in_list = list_indent is not None and indent > list_indent and l.lstrip().startswith('- ')
        if not in_list:
            list_indent = None
            if l.rstrip().endswith(':') and LIST_INTRO.search(QUOTE.sub('Q', l)):
                list_indent = indent
        inline = set(CLASS.findall(l)) & names
        scope = named | inline
        kept_end = -1
        for q in QUOTE.finditer(l):
            # The clause the quote stands in, the quoted texts before it blanked.
            before = QUOTE.sub('Q', l[:q.start()])[-90:]
            clause = re.split(r'[.;]\s+(?=[A-Z`(-])', before)[-1]
            # In a bullet of such a list the entries follow its key: "- 8 (SWV): "Forward", ...".
            entry = in_list and ': ' in l[:q.start()]
            ok = entry or CONTROL.search(clause) or ID_AFTER.match(l[q.end():]) or ID_BEFORE.search(clause)
            # The next text of a list whose first text was a dialog's is one too.
            ok = ok or (kept_end >= 0 and LIST_GAP.match(l[kept_end:q.start()]))
            if ok and not box_caption(l[max(0, q.start() - 200):q.start()]) and not MESSAGE.search(clause) and not NEGATED.search(clause) and not EXAMPLE_AFTER.match(l[q.end():]):
                add(scope, q.group(1), f'{fn}:{no}', sid)
                kept_end = q.end()
            elif DEBUG:
                print('DROP', sid, repr(q.group(1)), '|', clause[-50:], file=sys.stderr)

print('# The texts each dialog must draw: the class (or classes, one of which at least draws it), a tab, the text.')
print('# Written by make_dialog_texts.py; DialogTextsTest.cpp reads it.')
for (classes, text), where in sorted(out.items()):
    print(','.join(classes) + '\t' + text + ('\t' + where if DEBUG else ''))
