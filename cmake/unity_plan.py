#!/usr/bin/env python3
"""Plans the unity batches of a library: sources of one folder (the first part of their path)
go together, up to BATCH per batch, and never two that declare the same name at file scope (in an
anonymous namespace, static or a macro), which one translation unit would refuse or, for
functions, silently overload; sources that open a namespace (`using namespace`) share a batch only
with those that open the same. A source joins the first open batch of its folder where it clashes with
nothing, so the plan depends only on the sources' texts and their order.

Usage: unity_plan.py ROOT BATCH LISTFILE   (LISTFILE: one path per line, relative to ROOT)
Prints one batch per line, its paths separated by ','."""
import re
import sys

DECLARATIONS = [
    re.compile(r'^(?:struct|class|enum(?: class)?|union)\s+(\w+)'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>, *&]+?\s+(\w+)\s*(?:\[.*\])?\s*(?:=|\{|;)'),
    re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?(?:[\w:<>,\*&]+\s+)+?\*?&?(\w+)\s*\('),
    re.compile(r'^(?:static\s+)?[\w:<>, \*&]+\s+\*?(\w+)\s*(?:=|;|\{)'),
    re.compile(r'^#define\s+(\w+)'),
]
NOT_NAMES = {'if', 'for', 'while', 'switch', 'return', 'namespace', 'main', 'operator'}


def file_scope_names(path):
    """Names a source declares in anonymous namespaces, as static, as macros, and any
    `using namespace` it opens (which would reach the sources after it)."""
    names = set()
    stack = []
    with open(path, errors='replace') as f:
        for line in f:
            s = line.rstrip()
            if re.match(r'^namespace\s*\{', s):
                stack.append('anonymous')
                continue
            if re.match(r'^namespace\s+[\w:]+\s*\{', s):
                stack.append('named')
                continue
            if re.match(r'^\}\s*//\s*namespace', s):
                if stack:
                    stack.pop()
                continue
            m = re.match(r'^using\s+namespace\s+([\w:]+)\s*;', s)
            if m:
                names.add('using namespace ' + m.group(1))
                continue
            if s.startswith('#define'):
                m = DECLARATIONS[-1].match(s)
                if m:
                    names.add(m.group(1))
                continue
            if not s or s[0] in ' \t#/}{':
                continue
            if not ('anonymous' in stack or s.startswith('static ')):
                continue
            for r in DECLARATIONS[:-1]:
                m = r.match(s)
                if m and m.group(1) not in NOT_NAMES:
                    names.add(m.group(1))
                    break
    return names


def main():
    root, batch, listfile = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(listfile) as f:
        sources = [line.strip() for line in f if line.strip()]
    batches = []  # [key, paths, names]
    for path in sources:
        names = file_scope_names(root + '/' + path)
        # A `using namespace` reaches the sources after it in the batch: sources share a batch
        # only with those that open the same namespaces.
        usings = frozenset(n for n in names if n.startswith('using namespace'))
        names -= usings
        key = (path.split('/')[0], usings)
        for b in batches:
            if b[0] == key and len(b[1]) < batch and not (b[2] & names):
                b[1].append(path)
                b[2] |= names
                break
        else:
            batches.append([key, [path], set(names)])
    for b in batches:
        print(','.join(b[1]))


if __name__ == '__main__':
    main()
