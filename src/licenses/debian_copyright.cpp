#include "licenses/debian_copyright.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <optional>

namespace licenses {

namespace {

struct Field {
  QString name;
  QString value;      // the rest of the field's first line, trimmed
  QStringList extra;  // continuation lines, without their leading blank
  int line = 0;
};

struct Paragraph {
  std::vector<Field> fields;
  QSet<QString> names;  // case-folded, kept only once the paragraph is long
  int line = 0;

  const Field* find(QStringView name) const {
    for (const Field& field : fields)
      if (field.name.compare(name, Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
  }
  // False when the paragraph already has the field. Real paragraphs have a handful of fields;
  // a damaged one may have thousands, which must not be compared each against each.
  bool add(Field field) {
    constexpr std::size_t scanned = 8;
    if (fields.size() < scanned) {
      if (find(field.name)) return false;
    } else {
      if (names.isEmpty())
        for (const Field& known : fields) names.insert(known.name.toCaseFolded());
      const QString key = field.name.toCaseFolded();
      if (names.contains(key)) return false;
      names.insert(key);
    }
    fields.push_back(std::move(field));
    return true;
  }
};

struct Split {
  std::vector<Paragraph> paragraphs;
  QString problem;
};

bool isContinuation(const QString& line) {
  return line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'));
}

bool isBlank(const QString& line) { return line.trimmed().isEmpty(); }

QStringList linesOf(const QString& notice) {
  QString text = notice;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.split(QLatin1Char('\n'));
}

Split splitParagraphs(const QString& notice) {
  // A field name is printable ASCII without a colon (and, as checked below, no leading '-').
  static const QRegularExpression field(QStringLiteral("^([!-9;-~]+):(.*)$"));
  Split split;
  const QStringList lines = linesOf(notice);
  std::optional<Paragraph> current;
  const auto close = [&] {
    if (current) split.paragraphs.push_back(std::move(*current));
    current.reset();
  };
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const int number = i + 1;
    if (line.startsWith(QLatin1Char('#'))) continue;
    if (isBlank(line)) {
      close();
      continue;
    }
    if (isContinuation(line)) {
      if (!current || current->fields.empty()) {
        split.problem = QStringLiteral("line %1 continues no field").arg(number);
        return split;
      }
      current->fields.back().extra << line.mid(1);
      continue;
    }
    const QRegularExpressionMatch match = field.match(line);
    if (!match.hasMatch() || line.startsWith(QLatin1Char('-'))) {
      split.problem = QStringLiteral("line %1 is neither a field nor a continuation").arg(number);
      return split;
    }
    if (!current) current = Paragraph{.line = number};
    const QString name = match.captured(1);
    if (!current->add({.name = name, .value = match.captured(2).trimmed(), .line = number})) {
      split.problem = QStringLiteral("line %1 repeats the field %2").arg(number).arg(name);
      return split;
    }
  }
  close();
  return split;
}

// A text field's continuation lines as text: " ." stands for an empty line.
QString textOf(const QStringList& extra) {
  QStringList lines;
  for (const QString& line : extra) {
    const QString trimmed = line.trimmed();
    if (trimmed == QLatin1String(".")) {
      lines << QString();
      continue;
    }
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace()) --end;
    lines << line.left(end);
  }
  while (!lines.isEmpty() && lines.front().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

// A line-based field (Copyright) as its non-empty lines.
QStringList linesOf(const Field& field) {
  QStringList lines;
  if (!field.value.isEmpty()) lines << field.value;
  for (const QString& line : field.extra) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty() && trimmed != QLatin1String(".")) lines << trimmed;
  }
  return lines;
}

QStringList wordsOf(const Field& field) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QStringList words = field.value.split(space, Qt::SkipEmptyParts);
  for (const QString& line : field.extra) words << line.split(space, Qt::SkipEmptyParts);
  return words;
}

QString keyOf(const QString& name) { return name.simplified().toCaseFolded(); }

struct Definition {
  QString name;
  QString text;
  bool used = false;
};

class Collector {
 public:
  // Where entries with the same text meet, so each distinct text is one licence. Texts, holders
  // and files are looked up by hash: a notice with thousands of licences or files stays linear.
  void add(const QString& name, const QString& text, const QStringList& copyrights,
           const QStringList& files) {
    auto found = byText_.constFind(text);
    if (found == byText_.cend()) {
      found = byText_.insert(text, entries_.size());
      entries_.push_back({.license = {.name = name, .text = text}});
    }
    Entry& entry = entries_[*found];
    appendNew(entry.license.copyrights, entry.copyrights, copyrights);
    appendNew(entry.license.files, entry.files, files);
  }
  std::vector<LicenseText> take() {
    std::vector<LicenseText> licenses;
    licenses.reserve(entries_.size());
    for (Entry& entry : entries_) licenses.push_back(std::move(entry.license));
    entries_.clear();
    byText_.clear();
    return licenses;
  }

 private:
  struct Entry {
    LicenseText license;
    QSet<QString> copyrights;
    QSet<QString> files;
  };

  // Most licences have a few holders and files, compared in place; past that, a set.
  static void appendNew(QStringList& to, QSet<QString>& seen, const QStringList& items) {
    constexpr qsizetype scanned = 8;
    for (const QString& item : items) {
      if (to.size() < scanned) {
        if (!to.contains(item)) to << item;
        continue;
      }
      if (seen.isEmpty()) seen = QSet<QString>(to.cbegin(), to.cend());
      if (!seen.contains(item)) {
        seen.insert(item);
        to << item;
      }
    }
  }

  std::vector<Entry> entries_;
  QHash<QString, std::size_t> byText_;
};

}  // namespace

bool DebianCopyright::isMachineReadable(const QString& notice) {
  const QStringList lines = linesOf(notice);
  qsizetype first = 0;
  while (first < lines.size() && (lines[first].startsWith(QLatin1Char('#')) || isBlank(lines[first])))
    ++first;
  if (first == lines.size()) return false;
  const QString& line = lines[first];
  if (line.startsWith(QLatin1String("Format:"), Qt::CaseInsensitive))
    return line.contains(QLatin1String("copyright-format"), Qt::CaseInsensitive);
  // Some packages leave out the Format line but are plainly in the format.
  static const QRegularExpression field(QStringLiteral("^[A-Za-z][A-Za-z0-9-]*:"));
  static const QRegularExpression files(QStringLiteral("^Files:"), QRegularExpression::MultilineOption);
  return field.match(line).hasMatch() && files.match(notice).hasMatch();
}

QStringList DebianCopyright::licenseNames(const QString& expression) {
  static const QRegularExpression joiner(QStringLiteral(",?\\s+(?:or|and)\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  QSet<QString> keys;
  for (QString part : expression.simplified().split(joiner, Qt::SkipEmptyParts)) {
    while (part.endsWith(QLatin1Char(','))) part.chop(1);
    part = part.trimmed();
    if (part.isEmpty() || keys.contains(keyOf(part))) continue;
    keys.insert(keyOf(part));
    names << part;
  }
  return names;
}

DebianCopyright::Result DebianCopyright::parse(const QString& notice) {
  const Split split = splitParagraphs(notice);
  if (!split.problem.isEmpty()) return {.problem = split.problem};
  if (split.paragraphs.empty()) return {.problem = QStringLiteral("the notice has no paragraphs")};

  const auto paragraphProblem = [](const Paragraph& p, const QString& what) {
    return Result{.problem = QStringLiteral("the paragraph at line %1 %2").arg(p.line).arg(what)};
  };

  // The header is the first paragraph unless that already describes files.
  const bool hasHeader = !split.paragraphs.front().find(u"Files");
  std::vector<const Paragraph*> filesParagraphs;
  std::vector<QString> order;  // keys of stand-alone texts, in the notice's order
  std::map<QString, Definition> definitions;
  for (std::size_t i = hasHeader ? 1 : 0; i < split.paragraphs.size(); ++i) {
    const Paragraph& p = split.paragraphs[i];
    const Field* license = p.find(u"License");
    if (p.find(u"Files")) {
      if (!license || license->value.isEmpty())
        return paragraphProblem(p, QStringLiteral("names files but no license"));
      filesParagraphs.push_back(&p);
      continue;
    }
    if (!license) return paragraphProblem(p, QStringLiteral("has neither a Files nor a License field"));
    const QString text = textOf(license->extra);
    if (license->value.isEmpty() || text.isEmpty())
      return paragraphProblem(p, QStringLiteral("gives a license without its name or text"));
    const QString key = keyOf(license->value);
    const auto known = definitions.find(key);
    if (known != definitions.end()) {
      if (known->second.text != text)
        return paragraphProblem(p,
                                QStringLiteral("gives a second, different text for %1").arg(license->value));
      continue;
    }
    definitions.emplace(key, Definition{.name = license->value.simplified(), .text = text});
    order.push_back(key);
  }

  Collector collector;
  // A paragraph's licence: its own text, or else the stand-alone text of each name in it.
  const auto take = [&](const Paragraph& p, const QStringList& copyrights,
                        const QStringList& files) -> QString {
    const Field* license = p.find(u"License");
    if (!license || license->value.isEmpty()) return {};
    const QString own = textOf(license->extra);
    if (!own.isEmpty()) {
      collector.add(license->value.simplified(), own, copyrights, files);
      return {};
    }
    for (const QString& name : licenseNames(license->value)) {
      auto found = definitions.find(keyOf(name));
      // "X with Y exception" may lean on X's text when the exception has none of its own.
      if (found == definitions.end()) {
        static const QRegularExpression with(QStringLiteral("\\s+with\\s+.*$"),
                                             QRegularExpression::CaseInsensitiveOption);
        found = definitions.find(keyOf(QString(name).remove(with)));
      }
      if (found == definitions.end())
        return QStringLiteral("the paragraph at line %1 names %2, whose text the notice does not give")
            .arg(p.line)
            .arg(name);
      found->second.used = true;
      collector.add(found->second.name, found->second.text, copyrights, files);
    }
    return {};
  };

  if (hasHeader) {
    const Paragraph& header = split.paragraphs.front();
    const Field* copyright = header.find(u"Copyright");
    // The header's own summary licence is optional, so a name without a text is no fault there.
    const Field* license = header.find(u"License");
    if (license && (!textOf(license->extra).isEmpty() || definitions.contains(keyOf(license->value)))) {
      const QString problem = take(header, copyright ? linesOf(*copyright) : QStringList(), {});
      if (!problem.isEmpty()) return {.problem = problem};
    }
  }
  for (const Paragraph* p : filesParagraphs) {
    const Field* copyright = p->find(u"Copyright");
    const QString problem =
        take(*p, copyright ? linesOf(*copyright) : QStringList(), wordsOf(*p->find(u"Files")));
    if (!problem.isEmpty()) return {.problem = problem};
  }
  for (const QString& key : order) {
    const Definition& definition = definitions.at(key);
    if (!definition.used) collector.add(definition.name, definition.text, {}, {});
  }
  std::vector<LicenseText> licenses = collector.take();
  if (licenses.empty()) return {.problem = QStringLiteral("the notice names no license")};
  return {.licenses = std::move(licenses)};
}

}  // namespace licenses
