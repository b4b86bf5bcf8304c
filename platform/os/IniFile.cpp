/*
 * Reads and edits an ini file as a list of lines rather than a parsed map, so comments, blank
 * lines and layout outside the touched lines survive. Every public call first loads the whole file
 * into a Document. Readers locate a section with findSection and a key with findKey, both bounded
 * by sectionEnd. Writers change lines in that Document and hand it to save, which replaces the
 * file in one commit. No state besides the path is kept between calls.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <limits>

namespace {

// The file as lines, plus what is needed to write it back the way it was.
struct Document
{
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool bom = false;
};

// A missing or unreadable file gives an empty Document with '\n' endings and no byte order mark,
// which lets the first write create the file.
Document load(const QString &path)
{
    Document doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return doc;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    // One CRLF anywhere makes every line end in CRLF on the next save, so mixed line endings come
    // out uniform.
    if (bytes.contains("\r\n"))
        doc.eol = QStringLiteral("\r\n");

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Strict UTF-8 comes first. GBK is tried only when that fails and the codec exists, and its
    // text is taken only if it decodes without errors; otherwise the UTF-8 text with its
    // replacement characters stays.
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
        if (gbk.isValid()) {
            const QString t = gbk.decode(bytes);
            if (!gbk.hasError())
                text = t;
        }
    }
    if (text.isEmpty())
        return doc;
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", the loop strips the '\r's, and the
    // trailing empty piece is dropped, leaving two lines.
    doc.lines = text.split(QLatin1Char('\n'));
    for (QString &l : doc.lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // The final line break leaves one empty piece behind.
    if (!doc.lines.isEmpty() && doc.lines.last().isEmpty())
        doc.lines.removeLast();
    return doc;
}

bool save(const QString &path, const Document &doc, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Before the first byte: a file that will hold a secret is never readable by others, not even while
    // it is being written.
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    QByteArray out;
    if (doc.bom)
        out += "\xEF\xBB\xBF";
    // Each line, the last one included, is followed by the remembered line ending, so a file read
    // with a final line break gets it back.
    for (const QString &l : doc.lines) {
        out += l.toUtf8();
        out += doc.eol.toLatin1();
    }
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    // Nothing replaces the target until commit succeeds; on any failure the old file stays whole.
    return f.commit();
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Whether the line is a section header; `name` receives the section's name.
bool headerName(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    if (name) {
        // Example: "[ Main ] ; note" gives "Main". A header without ']' takes the rest of the
        // line, so "[Main" also names Main.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    }
    return true;
}

bool isHeader(const QString &line) { return headerName(line); }

bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // Rejects lines without '=' and lines that start with it. Because t is trimmed, a key that
    // gets past this check is never blank.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // Example: Name = "  a " yields the value "  a " with its blanks, while Name = "a' keeps
        // both quote marks because they do not match.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int findSection(const Document &doc, const QString &section, int from = 0)
{
    for (int i = from; i < doc.lines.size(); ++i) {
        QString name;
        if (headerName(doc.lines.at(i), &name) && sameName(name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
int sectionEnd(const Document &doc, int header)
{
    // Comment and blank lines up to the next header count as part of the section.
    int i = header + 1;
    while (i < doc.lines.size() && !isHeader(doc.lines.at(i)))
        ++i;
    return i;
}

int findKey(const Document &doc, int header, const QString &key, QString *value = nullptr)
{
    const int end = sectionEnd(doc, header);
    for (int i = header + 1; i < end; ++i) {
        QString k;
        // *value is overwritten for every key line scanned, so it holds the found key's value only
        // when the result is not -1.
        if (splitKeyLine(doc.lines.at(i), &k, value) && sameName(k, key))
            return i;
    }
    return -1;
}

bool validSection(const QString &s)
{
    // Refuses names that would not be found again on reading: a ']' would cut the header short,
    // and a line break would split it.
    return !s.isEmpty() && !s.contains(QLatin1Char(']')) && !s.contains(QLatin1Char('\n'))
           && !s.contains(QLatin1Char('\r'));
}

bool validKey(const QString &k)
{
    // A key containing '=' would read back as a shorter key, and one starting with '[', ';' or '#'
    // would read back as a header or a comment.
    return !k.isEmpty() && !k.contains(QLatin1Char('=')) && !k.contains(QLatin1Char('\n'))
           && !k.contains(QLatin1Char('\r')) && !k.startsWith(QLatin1Char('[')) && !isComment(k);
}

// The value as it must be written so that reading it gives it back.
QString encodeValue(QString v)
{
    // Example: "a\r\nb" becomes "a b". CRLF is replaced first, so it gives one blank rather than
    // two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool blanksAtEnds = !v.isEmpty() && (v.front().isSpace() || v.back().isSpace());
    const bool looksQuoted =
        v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front();
    // Example: a value with a leading blank is written inside double quotes, and 'y' becomes
    // "'y'". splitKeyLine strips exactly the outer pair, so both read back unchanged.
    if (blanksAtEnds || looksQuoted)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool parseInteger(QString s, int *out)
{
    s = s.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s = s.mid(1);
    } else if (s.size() > 2 && s.front() == QLatin1Char('0')
               && (s.at(1) == QLatin1Char('x') || s.at(1) == QLatin1Char('X'))) {
        base = 16;
        s = s.mid(2);
    }
    // Rejects a second sign, a blank after the sign or prefix, and an empty rest such as a lone
    // "$".
    if (s.isEmpty() || !s.front().isLetterOrNumber())
        return false;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedV = negative ? -v : v;
    // Hexadecimal covers the full 32 bits, as the old files wrote colours that way.
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        *out = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    // Decimal values beyond int, such as "3000000000", are refused rather than wrapped.
    if (signedV < std::numeric_limits<int>::min() || signedV > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(signedV);
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Document doc = load(m_path);
    const int header = findSection(doc, section.trimmed());
    if (header < 0)
        return def;
    QString value;
    if (findKey(doc, header, key.trimmed(), &value) < 0)
        return def;
    return value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    // An absent key reads as an empty string, which parseInteger refuses, so `def` comes back.
    return parseInteger(readString(section, key), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString s = readString(section, key).trimmed();
    int v = 0;
    // Numbers are tried first: "2" and "-1" are true, and "0" is false.
    if (parseInteger(s, &v))
        return v != 0;
    if (sameName(s, QStringLiteral("true")) || sameName(s, QStringLiteral("yes")))
        return true;
    if (sameName(s, QStringLiteral("false")) || sameName(s, QStringLiteral("no")))
        return false;
    return def;
}

namespace {
// Sets one key in the loaded document (names already trimmed and checked).
void setValue(Document &doc, const QString &s, const QString &k, const QString &value)
{
    const int header = findSection(doc, s);
    if (header < 0) {
        // A new section is separated from non-blank content above it by one blank line.
        if (!doc.lines.isEmpty() && !doc.lines.last().trimmed().isEmpty())
            doc.lines.append(QString());
        doc.lines.append(QLatin1Char('[') + s + QLatin1Char(']'));
        doc.lines.append(k + QLatin1Char('=') + encodeValue(value));
        return;
    }
    const int at = findKey(doc, header, k);
    if (at >= 0) {
        // Keep the spelling the file already has for the key.
        QString existing;
        splitKeyLine(doc.lines.at(at), &existing, nullptr);
        // The rewritten line is key=value without the old spacing. Only the first occurrence in
        // the first matching section changes, which is the occurrence readers see.
        doc.lines[at] = existing + QLatin1Char('=') + encodeValue(value);
    } else {
        // After the section's last non-blank line, so blank lines separating sections stay in place.
        int insertAt = sectionEnd(doc, header);
        // Example: for the lines [A], x=1, a blank line and [B], the new key lands at index 2,
        // before the blank line.
        while (insertAt > header + 1 && doc.lines.at(insertAt - 1).trimmed().isEmpty())
            --insertAt;
        doc.lines.insert(insertAt, k + QLatin1Char('=') + encodeValue(value));
    }
}

// Removes every occurrence of the key from the section; true when a line went.
bool removeKey(Document &doc, const QString &s, const QString &k)
{
    const int header = findSection(doc, s);
    if (header < 0)
        return false;
    bool changed = false;
    // Every occurrence, so a duplicate further down does not come back to life.
    for (int at = findKey(doc, header, k); at >= 0; at = findKey(doc, header, k)) {
        // The search restarts from the header each time because removing a line shifts every later
        // index.
        doc.lines.removeAt(at);
        changed = true;
    }
    return changed;
}
} // namespace

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return write(section, {{key, value}}, {}, false);
}

bool IniFile::writeSecret(const QString &section, const QString &key, const QString &value)
{
    // An empty value leaves the permissions as they are, so clearing a secret does not narrow the
    // file's access.
    return write(section, {{key, value}}, {}, !value.isEmpty());
}

bool IniFile::writeValues(const QString &section, const QList<QPair<QString, QString>> &values,
                          const QStringList &removeKeys)
{
    return write(section, values, removeKeys, false);
}

bool IniFile::write(const QString &section, const QList<QPair<QString, QString>> &values, const QStringList &removeKeys,
                    bool ownerOnly)
{
    const QString s = section.trimmed();
    // All names are checked before the file is loaded, so an unusable name leaves the file
    // untouched.
    if (!validSection(s))
        return false;
    for (const auto &kv : values) {
        if (!validKey(kv.first.trimmed()))
            return false;
    }
    Document doc = load(m_path);
    // Removal keys are only trimmed, not validated; a name that matches nothing removes nothing.
    for (const QString &k : removeKeys)
        removeKey(doc, s, k.trimmed());
    for (const auto &[k, v] : values)
        setValue(doc, s, k.trimmed(), v);
    return save(m_path, doc, ownerOnly);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const { return findSection(load(m_path), section.trimmed()) >= 0; }

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Document doc = load(m_path);
    const int header = findSection(doc, section.trimmed());
    return header >= 0 && findKey(doc, header, key.trimmed()) >= 0;
}

QStringList IniFile::sections() const
{
    const Document doc = load(m_path);
    QStringList out;
    for (const QString &line : doc.lines) {
        QString name;
        if (!headerName(line, &name))
            continue;
        // Duplicates that differ only in case are dropped, keeping the spelling of the first
        // header.
        if (!out.contains(name, Qt::CaseInsensitive))
            out.append(name);
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    for (const auto &kv : sectionValues(section))
        out.append(kv.first);
    return out;
}

QList<QPair<QString, QString>> IniFile::sectionValues(const QString &section) const
{
    const Document doc = load(m_path);
    QList<QPair<QString, QString>> out;
    const int header = findSection(doc, section.trimmed());
    if (header < 0)
        return out;
    QSet<QString> seen;
    const int end = sectionEnd(doc, header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        // Keys are compared in lower case, so a later duplicate that differs only in case is
        // skipped, just as findKey would skip it.
        if (!splitKeyLine(doc.lines.at(i), &k, &v) || seen.contains(k.toLower()))
            continue;
        seen.insert(k.toLower());
        out.append({k, v});
    }
    return out;
}

bool IniFile::eraseSection(const QString &section)
{
    Document doc = load(m_path);
    bool changed = false;
    for (int header = findSection(doc, section.trimmed()); header >= 0;
         header = findSection(doc, section.trimmed(), header)) {
        // Erases from the header through the section's last line, trailing comments and blanks
        // included. The next search starts at the same index, where the following lines have
        // moved.
        doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + sectionEnd(doc, header));
        changed = true;
    }
    // Returns true without writing when no such section exists; otherwise it returns the result of
    // the save.
    return !changed || save(m_path, doc, false);
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    Document doc = load(m_path);
    // The file is saved only when a line was actually removed.
    return !removeKey(doc, section.trimmed(), key.trimmed()) || save(m_path, doc, false);
}
