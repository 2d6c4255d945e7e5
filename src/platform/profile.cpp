// INI profile files on our own reader and writer. The file is held as its lines, so that a
// change rewrites only the line it concerns and keeps comments and layout around it.
#include "platform/profile.h"

#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace plat {

namespace {

std::mutex g_refusalMutex;
std::function<void(const ProfileRefusal&)> g_refusalTap;

// What this process took of each entry it read or wrote: whether the file held the entry and
// its value then, and the value the caller took (the default of a missing entry). A write in a
// ProfileMergeScope compares the file with it.
struct SeenEntry
{
    bool present = false;
    std::string fileValue;
    std::optional<std::string> taken; ///< nullopt: this process removed the entry
};
std::mutex g_seenMutex;
std::map<std::string, SeenEntry> g_seen;
thread_local int t_mergeScopes = 0;

std::string SeenKey(const std::string& file, const std::string& section, const std::string& key)
{
    std::string k = file + '\n' + section + '\n' + key;
    for (std::size_t i = file.size(); i < k.size(); ++i)
        k[i] = AsciiLower(k[i]);
    return k;
}

// Notes the first reading of an entry.
void NoteRead(const std::string& file,
              const std::string& section,
              const std::string& key,
              bool present,
              const std::string& fileValue,
              const std::string& taken)
{
    std::lock_guard<std::mutex> hold(g_seenMutex);
    g_seen.try_emplace(SeenKey(file, section, key), SeenEntry{ present, fileValue, taken });
}

// Notes what this process wrote (nullopt: removed).
void NoteWritten(const std::string& file,
                 const std::string& section,
                 const std::string& key,
                 const std::optional<std::string>& value)
{
    std::lock_guard<std::mutex> hold(g_seenMutex);
    g_seen[SeenKey(file, section, key)] = SeenEntry{ value.has_value(), value.value_or(std::string()), value };
}

// Within a ProfileMergeScope: true when value (nullopt: a removal) is what this process took of
// the entry and another program has changed the entry since, so that writing it would undo that.
bool OthersChangeStands(const std::string& file,
                        const std::string& section,
                        const std::string& key,
                        const std::optional<std::string>& value,
                        bool presentNow,
                        const std::string& valueNow)
{
    if (t_mergeScopes == 0)
        return false;
    std::lock_guard<std::mutex> hold(g_seenMutex);
    const auto it = g_seen.find(SeenKey(file, section, key));
    // A removal leaves the entry as this process took it when it found none there.
    const bool unchanged = value ? it != g_seen.end() && it->second.taken == value
                                 : it != g_seen.end() && (!it->second.present || !it->second.taken);
    if (!unchanged)
        return false;
    return presentNow != it->second.present || (presentNow && valueNow != it->second.fileValue);
}

// Hands a change that the file's lock refused, or whose file could not be written, to the tap
// with the reason.
void NoteRefusal(const std::string& file, const std::string& section, const std::string& key, bool notWritten = false)
{
    std::function<void(const ProfileRefusal&)> tap;
    {
        std::lock_guard<std::mutex> hold(g_refusalMutex);
        tap = g_refusalTap;
    }
    if (tap)
        tap(ProfileRefusal{
            file, section, key, LastFileErrorReason(), !notWritten && LastFileErrorIsLockHeld(), notWritten });
}

enum class Kind {
    Other, // blank lines, comments, lines before the first section
    Section,
    Entry,
};

struct Parsed
{
    Kind kind = Kind::Other;
    std::string name;  // section name or key, trimmed
    std::string value; // entry value, trimmed and unquoted
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// A value with blanks at either end or with matching quotes around it is written in double
// quotes, which the reader strips again: the value reads back exactly as it was written.
std::string QuoteValue(const std::string& v)
{
    const bool quote = !v.empty()
        && (IsSpace(v.front()) || IsSpace(v.back()) || (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()));
    return quote ? "\"" + v + "\"" : v;
}

std::string UnquoteValue(std::string v)
{
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back())
        return v.substr(1, v.size() - 2);
    return v;
}

Parsed Classify(const std::string& line)
{
    Parsed p;
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';')
        return p;
    if (t[0] == '[') {
        const std::size_t close = t.find(']');
        p.kind = Kind::Section;
        p.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return p;
    }
    p.kind = Kind::Entry;
    const std::size_t eq = t.find('=');
    p.name = Trim(t.substr(0, eq));
    if (eq != std::string::npos)
        p.value = UnquoteValue(Trim(t.substr(eq + 1)));
    return p;
}

// The text of profile bytes: UTF-16 (with or without a byte-order mark), else UTF-8 when it is
// well-formed, else the system code page. No writer of UTF-16 text leaves an odd byte count
// (oddBytes) or a surrogate without its partner (brokenPair).
struct Decoded
{
    std::string text;
    bool oddBytes = false;
    bool brokenPair = false;
};

// True when some surrogate of the UTF-16LE units lacks its partner.
bool HasBrokenPair(const std::vector<std::uint8_t>& units)
{
    bool wantLow = false;
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
        const unsigned unit = units[i] | (units[i + 1] << 8);
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (wantLow != low)
            return true;
        wantLow = unit >= 0xD800 && unit <= 0xDBFF;
    }
    return wantLow;
}

Decoded DecodeText(const std::vector<std::uint8_t>& b)
{
    const std::size_t n = b.size();
    auto utf16 = [&](std::size_t skip, bool swapped) {
        std::vector<std::uint8_t> units(b.begin() + static_cast<std::ptrdiff_t>(skip), b.end());
        if (swapped) {
            for (std::size_t i = 0; i + 1 < units.size(); i += 2)
                std::swap(units[i], units[i + 1]);
        }
        return Decoded{ Utf16LeToUtf8(units.data(), units.size()), units.size() % 2 != 0, HasBrokenPair(units) };
    };
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return utf16(2, false);
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return utf16(2, true);
    std::size_t zerosEven = 0;
    std::size_t zerosOdd = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 0)
            ++((i & 1) ? zerosOdd : zerosEven);
    }
    if (zerosEven + zerosOdd > 0)
        return utf16(0, zerosOdd < zerosEven);
    std::string text(b.begin(), b.end());
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    Decoded d;
    d.text = IsValidUtf8(text) ? text : CodePageToUtf8(text);
    return d;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

struct Profile
{
    std::vector<std::string> lines;
    std::vector<Parsed> parsed;
    bool exists = false;

    // Calls f(index, parsed) for every entry line of the sections named section.
    template <typename F>
    void ForEachEntry(const std::string& section, F f) const
    {
        bool inside = false;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            if (parsed[i].kind == Kind::Section)
                inside = EqualsAsciiNoCase(parsed[i].name, section);
            else if (inside && parsed[i].kind == Kind::Entry)
                f(i, parsed[i]);
        }
    }

    void Insert(std::size_t at, const std::string& line)
    {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        parsed.insert(parsed.begin() + static_cast<std::ptrdiff_t>(at), Classify(line));
    }

    void Erase(std::size_t from, std::size_t to)
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
        parsed.erase(parsed.begin() + static_cast<std::ptrdiff_t>(from),
                     parsed.begin() + static_cast<std::ptrdiff_t>(to));
    }
};

enum class Found {
    Missing,
    Damaged,
    Profile,
};

// Larger than any profile the system writes, toolbar states included.

// Why decoded text is no profile; empty when it is one.
std::string TextDamage(const Decoded& d)
{
    constexpr const char* kNoText = "is not a profile: it holds bytes that are no text";
    if (d.brokenPair)
        return kNoText;
    for (std::size_t pos = 0; pos < d.text.size();) {
        const char32_t cp = NextCodePoint(d.text, pos);
        if (IsControlCharacter(cp) && cp != '\t' && cp != '\r' && cp != '\n')
            return kNoText;
    }
    if (d.oddBytes)
        return "is cut short";
    bool anySection = false;
    bool anyEntry = false;
    for (const std::string& line : SplitLines(d.text)) {
        const Kind kind = Classify(line).kind;
        anySection = anySection || kind == Kind::Section;
        anyEntry = anyEntry || kind == Kind::Entry;
    }
    if (anyEntry && !anySection)
        return "is not a profile: it holds no section";
    return {};
}

// Reads and decodes the file, or says why it is no profile.
Found Inspect(const std::string& file, Decoded& decoded, std::string& why)
{
    // A link in the file's place counts as there: one to nothing is named, not taken as a first start.
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT)
        return Found::Missing;
    why = ShapeDamage(file, "profile", kProfileFile.maxBytes);
    if (!why.empty())
        return Found::Damaged;
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        why = "cannot be read (" + LastFileErrorReason() + ")";
        return Found::Damaged;
    }
    // An empty file is a profile that holds nothing yet: it reads as the defaults and takes writes.
    decoded = DecodeText(bytes);
    why = TextDamage(decoded);
    return why.empty() ? Found::Profile : Found::Damaged;
}

// Reads the file; a missing file is an empty profile. False when it exists but is no profile
// (it cannot be read, or it is damaged), so that no write replaces or adds to it; the reading
// says so once.
bool Load(const std::string& file, Profile& p)
{
    Decoded decoded;
    std::string why;
    switch (Inspect(file, decoded, why)) {
    case Found::Missing:
        return true;
    case Found::Damaged:
        NoteUnusableFile(file, why, "the default values are used");
        return false;
    case Found::Profile:
        break;
    }
    p.exists = true;
    p.lines = SplitLines(decoded.text);
    p.parsed.reserve(p.lines.size());
    for (const auto& line : p.lines)
        p.parsed.push_back(Classify(line));
    return true;
}

bool Save(const std::string& file, const Profile& p)
{
    std::string text;
    for (const auto& line : p.lines) {
        text += line;
        text += "\r\n";
    }
    const std::string bytes = Utf8ToUtf16Le(text);
    return WriteFileAtomic(file, bytes.data(), bytes.size());
}

// Saves a change of the key to value (nullopt: removed; the whole section when key is empty);
// a file that cannot be written is said to the tap.
bool SaveChange(const std::string& file,
                const Profile& p,
                const std::string& section,
                const std::string& key,
                const std::optional<std::string>& value)
{
    if (!Save(file, p)) {
        NoteRefusal(file, section, key, true);
        return false;
    }
    if (!key.empty())
        NoteWritten(file, section, key, value);
    return true;
}

// Line breaks and the control characters that the reader takes for damage (a tab is text).
bool HasBreakOrControl(const std::string& s)
{
    for (std::size_t pos = 0; pos < s.size();) {
        const char32_t cp = NextCodePoint(s, pos);
        if (IsControlCharacter(cp) && cp != '\t')
            return true;
    }
    return false;
}

bool Lookup(const std::string& file, const std::string& section, const std::string& key, std::string& value)
{
    Profile p;
    if (!Load(file, p))
        return false;
    const std::string s = Trim(section);
    const std::string k = Trim(key);
    bool found = false;
    p.ForEachEntry(s, [&](std::size_t, const Parsed& e) {
        if (!found && EqualsAsciiNoCase(e.name, k)) {
            value = e.value;
            found = true;
        }
    });
    return found;
}

} // namespace

std::string ProfileDamage(const std::string& file)
{
    Decoded decoded;
    std::string why;
    return Inspect(file, decoded, why) == Found::Damaged ? why : std::string();
}

std::string
GetProfileString(const std::string& file, const std::string& section, const std::string& key, const std::string& def)
{
    std::string value;
    const bool found = Lookup(file, section, key, value);
    const std::string taken = found ? value : def;
    NoteRead(file, Trim(section), Trim(key), found, value, taken);
    return taken;
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def)
{
    std::string value;
    const bool found = Lookup(file, section, key, value);
    const int taken = !found || value.empty() ? def : ParseInt(value);
    NoteRead(file, Trim(section), Trim(key), found, value, Format("%d", taken));
    return taken;
}

std::string ProfileEntryRefusal(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string s = Trim(section);
    const std::string k = Trim(key);
    const char* const control = " holds a line break or another control character";
    if (HasBreakOrControl(s))
        return std::string("the section") + control;
    if (HasBreakOrControl(k))
        return std::string("the key") + control;
    if (HasBreakOrControl(value))
        return std::string("the value") + control;
    if (k.empty())
        return "the key is empty";
    if (k.find('=') != std::string::npos)
        return "the key holds '='";
    if (k[0] == ';' || k[0] == '[')
        return "the key begins with ';' or '['";
    if (s.find(']') != std::string::npos)
        return "the section holds ']'";
    return {};
}

bool WriteProfileString(const std::string& file,
                        const std::string& section,
                        const std::string& key,
                        const std::string& value)
{
    if (!ProfileEntryRefusal(section, key, value).empty())
        return false;
    const std::string s = Trim(section);
    const std::string k = Trim(key);
    const FileLock lock(file);
    if (!lock.Held()) {
        NoteRefusal(file, s, k);
        return false;
    }
    Profile p;
    if (!Load(file, p))
        return false;

    // Replace the first entry of that name, keeping the key's stored spelling.
    std::size_t at = std::string::npos;
    p.ForEachEntry(s, [&](std::size_t i, const Parsed& e) {
        if (at == std::string::npos && EqualsAsciiNoCase(e.name, k))
            at = i;
    });
    // A value this process took unchanged leaves the change that another program made since.
    if (OthersChangeStands(
            file, s, k, value, at != std::string::npos, at != std::string::npos ? p.parsed[at].value : ""))
        return true;
    const std::string encoded = QuoteValue(value);
    if (at != std::string::npos) {
        const std::string line = p.parsed[at].name + "=" + encoded;
        if (p.lines[at] == line) {
            NoteWritten(file, s, k, value);
            return true;
        }
        p.lines[at] = line;
        p.parsed[at] = Classify(line);
        return SaveChange(file, p, s, k, value);
    }

    // A new key goes after the last entry of the first section of that name.
    std::size_t header = std::string::npos;
    for (std::size_t i = 0; i < p.parsed.size() && header == std::string::npos; ++i) {
        if (p.parsed[i].kind == Kind::Section && EqualsAsciiNoCase(p.parsed[i].name, s))
            header = i;
    }
    const std::string line = k + "=" + encoded;
    if (header == std::string::npos) {
        p.Insert(p.lines.size(), "[" + s + "]");
        p.Insert(p.lines.size(), line);
        return SaveChange(file, p, s, k, value);
    }
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < p.parsed.size() && p.parsed[i].kind != Kind::Section; ++i) {
        if (p.parsed[i].kind == Kind::Entry)
            insertAt = i + 1;
    }
    p.Insert(insertAt, line);
    return SaveChange(file, p, s, k, value);
}

bool WriteProfileInt(const std::string& file, const std::string& section, const std::string& key, int value)
{
    return WriteProfileString(file, section, key, Format("%d", value));
}

bool DeleteProfileEntry(const std::string& file, const std::string& section, const std::string& key)
{
    const FileLock lock(file);
    if (!lock.Held()) {
        NoteRefusal(file, Trim(section), Trim(key));
        return false;
    }
    Profile p;
    if (!Load(file, p))
        return false;
    const std::string k = Trim(key);
    std::vector<std::size_t> doomed;
    p.ForEachEntry(Trim(section), [&](std::size_t i, const Parsed& e) {
        if (EqualsAsciiNoCase(e.name, k))
            doomed.push_back(i);
    });
    if (OthersChangeStands(file,
                           Trim(section),
                           k,
                           std::nullopt,
                           !doomed.empty(),
                           doomed.empty() ? "" : p.parsed[doomed.front()].value))
        return true;
    if (doomed.empty()) {
        NoteWritten(file, Trim(section), k, std::nullopt);
        return true;
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        p.Erase(*it, *it + 1);
    return SaveChange(file, p, Trim(section), k, std::nullopt);
}

bool DeleteProfileSection(const std::string& file, const std::string& section)
{
    const FileLock lock(file);
    if (!lock.Held()) {
        NoteRefusal(file, Trim(section), {});
        return false;
    }
    Profile p;
    if (!Load(file, p))
        return false;
    const std::string s = Trim(section);
    bool changed = false;
    for (std::size_t i = 0; i < p.parsed.size();) {
        if (p.parsed[i].kind != Kind::Section || !EqualsAsciiNoCase(p.parsed[i].name, s)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < p.parsed.size() && p.parsed[end].kind != Kind::Section)
            ++end;
        p.Erase(i, end);
        changed = true;
    }
    return changed ? SaveChange(file, p, s, {}, std::nullopt) : true;
}

std::vector<std::string> ProfileSections(const std::string& file)
{
    Profile p;
    std::vector<std::string> names;
    if (!Load(file, p))
        return names;
    for (const auto& e : p.parsed) {
        if (e.kind != Kind::Section)
            continue;
        bool seen = false;
        for (const auto& n : names)
            seen = seen || EqualsAsciiNoCase(n, e.name);
        if (!seen)
            names.push_back(e.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(const std::string& file,
                                                                       const std::string& section)
{
    Profile p;
    std::vector<std::pair<std::string, std::string>> entries;
    if (!Load(file, p))
        return entries;
    p.ForEachEntry(Trim(section), [&](std::size_t, const Parsed& e) {
        bool seen = false;
        for (const auto& k : entries)
            seen = seen || EqualsAsciiNoCase(k.first, e.name);
        if (!seen)
            entries.emplace_back(e.name, e.value);
    });
    return entries;
}

std::vector<std::string> ProfileKeys(const std::string& file, const std::string& section)
{
    std::vector<std::string> keys;
    for (auto& entry : ProfileSectionEntries(file, section))
        keys.push_back(std::move(entry.first));
    return keys;
}

bool CreateProfileFile(const std::string& file)
{
    // Whatever stands there (a link to nothing too, which a write would replace) is left. Under
    // the lock, so that a file another program has just made and written to is not replaced.
    const FileLock lock(file);
    if (!lock.Held())
        return false;
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0)
        return true;
    static const std::uint8_t kTwoBlanks[] = { 0x20, 0x00, 0x20, 0x00 };
    return WriteFileAtomic(file, kTwoBlanks, sizeof kTwoBlanks);
}

ProfileMergeScope::ProfileMergeScope()
{
    ++t_mergeScopes;
}

ProfileMergeScope::~ProfileMergeScope()
{
    --t_mergeScopes;
}

void SetProfileRefusalTap(std::function<void(const ProfileRefusal& refusal)> tap)
{
    std::lock_guard<std::mutex> hold(g_refusalMutex);
    g_refusalTap = std::move(tap);
}

std::string EncodeProfileBinary(const std::uint8_t* data, std::size_t n)
{
    std::string letters;
    letters.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        letters.push_back(static_cast<char>('A' + (data[i] & 15)));
        letters.push_back(static_cast<char>('A' + (data[i] >> 4)));
    }
    return letters;
}

bool DecodeProfileBinary(const std::string& letters, std::vector<std::uint8_t>& out)
{
    if (letters.size() % 2 != 0)
        return false;
    std::vector<std::uint8_t> bytes(letters.size() / 2);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const char c = letters[i];
        if (c < 'A' || c > 'P')
            return false;
        const int nibble = c - 'A';
        bytes[i / 2] |= static_cast<std::uint8_t>((i % 2) ? nibble << 4 : nibble);
    }
    out.swap(bytes);
    return true;
}

bool WriteProfileBinary(const std::string& file,
                        const std::string& section,
                        const std::string& key,
                        const std::uint8_t* data,
                        std::size_t n)
{
    return WriteProfileString(file, section, key, EncodeProfileBinary(data, n));
}

bool GetProfileBinary(const std::string& file,
                      const std::string& section,
                      const std::string& key,
                      std::vector<std::uint8_t>& out)
{
    std::string letters;
    if (!Lookup(file, section, key, letters) || letters.empty())
        return false;
    return DecodeProfileBinary(letters, out);
}

} // namespace plat
