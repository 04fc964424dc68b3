#include "material/about/license_page.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "material/about/material_localizations.h"
#include "material/about/package_list.h"
#include "material/navigation/navigator.h"
#include "material/navigation/page_route.h"
#include "material/widgets/button.h"
#include "material/widgets/focus_ring.h"
#include "material/widgets/text.h"

namespace material {

namespace {

QTextCharFormat charFormat(const TextStyle& style, const QColor& color) {
  QTextCharFormat format;
  format.setFont(style.font());
  format.setForeground(color);
  return format;
}

QTextBlockFormat blockFormat(const TextStyle& style, qreal topMargin) {
  QTextBlockFormat format;
  format.setTopMargin(topMargin);
  format.setLineHeight(style.lineHeight, QTextBlockFormat::MinimumHeight);
  return format;
}

qsizetype indentOf(QStringView line) {
  qsizetype n = 0;
  while (n < line.size() && line[n].isSpace()) ++n;
  return n;
}

bool startsListItem(const QString& line) {
  static const QRegularExpression item(
      QStringLiteral("^\\s*(?:[-*+\u2022]\\s|\\(?(?:[0-9]{1,3}|[a-zA-Z])[.)]\\s)"));
  return item.match(line).hasMatch();
}

// One displayed paragraph of a licence text; the indents are in columns, as the notice has them.
struct Line {
  QString text;
  qsizetype firstIndent = 0;
  qsizetype indent = 0;
};

// Notices come hard-wrapped at about 72 columns. Lines that merely continue a sentence are
// joined so the text wraps to the pane; titles, list items and indented blocks keep their breaks.
std::vector<Line> reflow(const QString& text) {
  constexpr qsizetype wrappedLength = 40;
  std::vector<Line> out;
  bool open = false;  // whether the last line may take the next one
  bool joined = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    const qsizetype indent = indentOf(line);
    const bool joins =
        open && !trimmed.isEmpty() && indent >= out.back().firstIndent && !startsListItem(line);
    if (joins) {
      if (!joined) out.back().indent = indent;  // a hanging indent, as lists have
      out.back().text += QLatin1Char(' ') + trimmed;
    } else {
      out.push_back({.text = trimmed, .firstIndent = indent, .indent = indent});
    }
    joined = joins;
    open = trimmed.size() >= wrappedLength;
  }
  return out;
}

// The package's licences one after another: heading, holders, files, then the text. The
// holders stand one a line, as one paragraph, since some licences name hundreds of them; the
// files run on.
void writeLicenses(QTextDocument& document, const licenses::LicensePackage& package, const Theme& theme) {
  const QColor onSurface = toQColor(theme.colors.onSurface);
  const QColor muted = toQColor(theme.colors.onSurfaceVariant);
  QTextCursor cursor(&document);
  bool first = true;
  const auto paragraph = [&](const QString& text, const TextStyle& style, const QColor& color, qreal top) {
    if (!first) cursor.insertBlock();
    cursor.setBlockFormat(blockFormat(style, first ? 0 : top));
    cursor.setBlockCharFormat(charFormat(style, color));
    cursor.insertText(text, charFormat(style, color));
    first = false;
  };
  const auto lines = [&](const QString& text, const TextStyle& style, const QColor& color) {
    const qreal column = QFontMetricsF(style.font()).horizontalAdvance(QLatin1Char(' '));
    for (const Line& line : reflow(text)) {
      paragraph(line.text, style, color, 0);
      QTextBlockFormat format = cursor.blockFormat();
      format.setLeftMargin(static_cast<qreal>(line.indent) * column);
      format.setTextIndent(static_cast<qreal>(line.firstIndent - line.indent) * column);
      cursor.setBlockFormat(format);
    }
  };

  paragraph(package.name, theme.text.titleLarge, onSurface, 0);
  for (const QString& error : package.errors)
    paragraph(QStringLiteral("This notice could not be shown: %1").arg(error), theme.text.bodyMedium,
              toQColor(theme.colors.error), 12);
  for (const licenses::LicenseText& license : package.licenses) {
    paragraph(license.name, theme.text.titleMedium, onSurface, 24);
    if (!license.copyrights.isEmpty()) {
      paragraph(QStringLiteral("Copyright"), theme.text.labelLarge, muted, 8);
      paragraph(license.copyrights.join(QChar::LineSeparator), theme.text.bodySmall, muted, 0);
    }
    if (!license.files.isEmpty()) {
      paragraph(QStringLiteral("Files"), theme.text.labelLarge, muted, 8);
      paragraph(license.files.join(QStringLiteral("  ")), theme.text.bodySmall, muted, 0);
    }
    paragraph(QString(), theme.text.bodyMedium, onSurface, 4);
    lines(license.text, theme.text.bodyMedium, onSurface);
  }
}

}  // namespace

LicensePage::LicensePage(const BuildContext& context, const ApplicationInfo& application,
                         std::vector<licenses::LicensePackage> packages, QWidget* parent)
    : QWidget(parent),
      context_(context),
      packages_(std::move(packages)),
      background_(toQColor(context.theme().colors.surface)),
      documents_(packages_.size(), nullptr) {
  setObjectName("licensePage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(createAppBar(context));

  auto* content = new QVBoxLayout;
  content->setContentsMargins(24, 8, 24, 24);
  content->setSpacing(16);
  header_ = createHeader(context, application);
  content->addWidget(header_);
  body_ = new QBoxLayout(QBoxLayout::LeftToRight);
  body_->setSpacing(16);
  list_ = createPackageList(context);
  view_ = createLicenseView(context);
  view_->installEventFilter(this);
  body_->addWidget(list_, 0);
  body_->addWidget(view_, 1);
  content->addLayout(body_, 1);
  layout->addLayout(content, 1);

  if (!packages_.empty()) selectPackage(0);
  arrange();
}

QWidget* LicensePage::createAppBar(const BuildContext& context) {
  const auto& strings = MaterialLocalizations::of(locale());
  auto* bar = new QWidget;
  bar->setObjectName("licenseAppBar");
  bar->setFixedHeight(context.theme().pages.appBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  row->addWidget(new Button(context, {
                                         .variant = Button::Variant::text,
                                         .label = strings.backButtonLabel,
                                         .icon = "arrow_back",
                                         .onPressed = [this] { back(); },
                                         .objectName = "backButton",
                                     }));
  row->addWidget(new Text(context, {.text = strings.licensesPageTitle,
                                    .style = context.theme().text.titleLarge,
                                    .heading = true,
                                    .objectName = "licensePageTitle"}),
                 1);
  return bar;
}

QWidget* LicensePage::createHeader(const BuildContext& context, const ApplicationInfo& application) {
  const Theme& theme = context.theme();
  const QColor muted = toQColor(theme.colors.onSurfaceVariant);
  auto* header = new QWidget;
  header->setObjectName("licenseHeader");
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new Text(context, {.text = application.name,
                                       .style = theme.text.headlineSmall,
                                       .alignment = Qt::AlignCenter,
                                       .objectName = "licenseAppName"}));
  column->addWidget(new Text(context, {.text = application.version,
                                       .style = theme.text.bodyMedium,
                                       .color = muted,
                                       .alignment = Qt::AlignCenter,
                                       .objectName = "licenseAppVersion"}));
  column->addWidget(new Text(context, {.text = application.legalese,
                                       .style = theme.text.bodySmall,
                                       .color = muted,
                                       .alignment = Qt::AlignCenter,
                                       .wrap = true,
                                       .objectName = "licenseAppLegalese"}));
  column->addSpacing(8);
  column->addWidget(new Text(context, {.text = MaterialLocalizations::of(locale()).poweredByLine,
                                       .style = theme.text.bodySmall,
                                       .color = muted,
                                       .alignment = Qt::AlignCenter,
                                       .objectName = "licensePoweredBy"}));
  return header;
}

PackageList* LicensePage::createPackageList(const BuildContext& context) {
  const auto& strings = MaterialLocalizations::of(locale());
  auto* list = new PackageList(context);
  for (const licenses::LicensePackage& package : packages_)
    list->addPackage(package.name, strings.licenseCount(static_cast<int>(package.licenses.size())));
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { selectPackage(row); });
  // A choice (click, Enter, a screen reader's press) brings up the texts when narrow.
  connect(list, &PackageList::chosen, this, [this] {
    if (width() < sideBySideWidth) showText(true);
  });
  return list;
}

QTextEdit* LicensePage::createLicenseView(const BuildContext& context) {
  auto* view = new QTextEdit;
  view->setObjectName("licenseText");
  view->setReadOnly(true);
  view->setAcceptRichText(false);
  view->setLineWrapMode(QTextEdit::WidgetWidth);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setFont(context.theme().text.bodyMedium.font());
  view->setFrameShape(QFrame::NoFrame);
  // Selectable by mouse only: keyboard selection would put a caret in text nobody can edit.
  // The keys still scroll it.
  view->setTextInteractionFlags(Qt::TextSelectableByMouse);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new FocusRing(view, context.theme(), 0);
  return view;
}

QTextDocument* LicensePage::documentFor(int index) {
  QTextDocument*& document = documents_[static_cast<std::size_t>(index)];
  if (!document) {
    // The page owns the documents; the view only shows one at a time.
    document = new QTextDocument(this);
    document->setDefaultFont(view_->font());
    // As the view would set them, so that showing the document does not lay it out twice.
    document->setDefaultTextOption(view_->document()->defaultTextOption());
    document->setUndoRedoEnabled(false);
    writeLicenses(*document, packages_[static_cast<std::size_t>(index)], context_.theme());
    // Written without a layout, which would follow every block. Its layout is made with no
    // page size, so it lays out nothing yet: the view does when it shows the document, the
    // part in sight first and the rest in steps, where a layout made now would do it all.
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout();
  }
  return document;
}

void LicensePage::selectPackage(int index) {
  if (index < 0 || index >= static_cast<int>(packages_.size())) return;
  if (list_->currentRow() != index) list_->setCurrentRow(index);
  QTextDocument* document = documentFor(index);
  QTextDocument* previous = view_->document();
  if (previous == document) return;
  // The view's own first document goes with the swap; the page's stay.
  const bool cached = previous->parent() == this;
  view_->setDocument(document);
  view_->moveCursor(QTextCursor::Start);
  view_->setAccessibleName(packages_[static_cast<std::size_t>(index)].name);
  // The view lays a document out anew whenever it shows it, so the one it no longer shows
  // drops its layout rather than finish laying it out in the background, and goes back to no
  // page size, so that its next layout, made when it is shown again, starts from nothing.
  if (cached) {
    previous->setPageSize(QSizeF(0, 0));
    previous->setDocumentLayout(nullptr);
  }
  // The packages an arrow key reaches next are written while the page is idle.
  QTimer::singleShot(0, this, [this, index] {
    for (const int next : {index + 1, index - 1})
      if (next >= 0 && next < static_cast<int>(packages_.size())) documentFor(next);
  });
}

void LicensePage::showText(bool alone) {
  textAlone_ = alone;
  arrange();
  if (alone) {
    view_->setFocus(Qt::OtherFocusReason);
  } else {
    list_->setFocus(Qt::OtherFocusReason);
    list_->scrollToItem(list_->currentItem());
  }
}

void LicensePage::back() {
  if (textAlone_ && width() < sideBySideWidth) {
    showText(false);
    return;
  }
  if (auto* navigator = context_.navigator()) navigator->pop();
}

void LicensePage::arrange() {
  const bool wide = width() >= sideBySideWidth;
  if (wide) textAlone_ = false;
  body_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  list_->setMaximumWidth(wide ? 320 : QWIDGETSIZE_MAX);
  header_->setVisible(wide || !textAlone_);
  list_->setVisible(wide || !textAlone_);
  view_->setVisible(wide || textAlone_);
}

void LicensePage::resizeEvent(QResizeEvent* event) {
  arrange();
  QWidget::resizeEvent(event);
}

// Narrow, the keys that leave the page first lead back from the texts to the list.
bool LicensePage::leadsBack(const QKeyEvent* event) {
  const bool backKey = event->key() == Qt::Key_Escape ||
                       (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
  if (!backKey || !textAlone_ || width() >= sideBySideWidth) return false;
  showText(false);
  return true;
}

void LicensePage::keyPressEvent(QKeyEvent* event) {
  if (leadsBack(event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The text view would take Alt+Left as a cursor move before the page saw it.
bool LicensePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress && leadsBack(static_cast<QKeyEvent*>(event)))
    return true;
  return QWidget::eventFilter(watched, event);
}

void LicensePage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), background_); }

void showLicensePage(const BuildContext& context, const ApplicationInfo& application) {
  Navigator* navigator = context.navigator();
  if (!navigator) return;
  const BuildContext pageContext(navigator->theme(), navigator);
  navigator->push(new PageRoute(*navigator, std::make_unique<LicensePage>(pageContext, application)),
                  navigator->theme().pages.transitionMs);
}

}  // namespace material
