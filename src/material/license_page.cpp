/*
 * Shows an application's name, version and legal text above a list of packages and the licence
 * notices of the selected one. The constructor builds the app bar, header, list and text view,
 * then selects the first package. From then on selectPackage is the one place that changes the
 * shown text, whether the call comes from the constructor or from the user moving through the
 * list. A list row is used directly as an index into packages_, so the two must stay in the same
 * order.
 */
#include "material/license_page.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

#include "material/button.h"
#include "material/material_localizations.h"
#include "material/navigator.h"
#include "material/text.h"

namespace material {

namespace {

// Below this width the list stands above the texts instead of beside them.
constexpr int sideBySideWidth = 720;

// Joins a package's notices into one text. A notice with an error contributes a line saying so in
// place of its text, so one failure does not hide the others.
QString noticeText(const LicensePackage& package) {
  QStringList parts;
  for (const LicenseNotice& notice : package.notices)
    parts << (notice.error.isEmpty()
                  ? notice.text
                  : QStringLiteral("This notice could not be shown: %1").arg(notice.error));
  // The divider, a row of 40 dashes between blank lines, stands only between notices: a single
  // notice has none, and no notices give an empty text.
  return parts.join(QStringLiteral("\n\n") + QString(40, QChar(0x2014)) + QStringLiteral("\n\n"));
}

}  // namespace

// The packages are moved into packages_ before the body runs, because createPackageList reads them
// from there. The background colour is copied from the theme at the same point.
LicensePage::LicensePage(const BuildContext& context, const LicensePageOptions& options,
                         std::vector<LicensePackage> packages, QWidget* parent)
    : QWidget(parent), packages_(std::move(packages)), background_(toQColor(context.theme().colors.surface)) {
  setObjectName("licensePage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(createAppBar(context));

  auto* content = new QVBoxLayout;
  content->setContentsMargins(24, 8, 24, 24);
  content->setSpacing(16);
  content->addWidget(createHeader(context, options));
  body_ = new QBoxLayout(QBoxLayout::LeftToRight);
  body_->setSpacing(16);
  list_ = createPackageList(context);
  view_ = createLicenseView(context);
  // The stretch factors act along whichever direction body_ has, so the text view takes the spare
  // room both beside the list and below it.
  body_->addWidget(list_, 0);
  body_->addWidget(view_, 1);
  content->addLayout(body_, 1);
  layout->addLayout(content, 1);

  // Has to come after list_ and view_ are set, as selectPackage uses both. With no packages the
  // list and the text stay empty.
  if (!packages_.empty()) selectPackage(0);
}

// Like the other create helpers, returns a widget without a parent; the page becomes its parent,
// and so its owner, through the layout it is added to.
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
                                         .onPressed =
                                             [context] {
                                               // The context is captured by value because the click
                                               // comes long after this function has returned.
                                               // Without a navigator the button does nothing.
                                               if (auto* n = context.navigator()) n->pop();
                                             },
                                         .objectName = "backButton",
                                     }));
  row->addWidget(new Text(context, {.text = strings.licensesPageTitle,
                                    .style = context.theme().text.titleLarge,
                                    .objectName = "licensePageTitle"}),
                 1);
  return bar;
}

QWidget* LicensePage::createHeader(const BuildContext& context, const LicensePageOptions& options) {
  const Theme& theme = context.theme();
  const QColor muted = toQColor(theme.colors.onSurfaceVariant);
  auto* header = new QWidget;
  header->setObjectName("licenseHeader");
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new Text(context, {.text = options.applicationName,
                                       .style = theme.text.headlineSmall,
                                       .alignment = Qt::AlignCenter,
                                       .objectName = "licenseAppName"}));
  column->addWidget(new Text(context, {.text = options.applicationVersion,
                                       .style = theme.text.bodyMedium,
                                       .color = muted,
                                       .alignment = Qt::AlignCenter,
                                       .objectName = "licenseAppVersion"}));
  column->addWidget(new Text(context, {.text = options.applicationLegalese,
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

// Adds one item per package in the order of packages_. Sorting or filtering the list would break
// the match between row and index.
QListWidget* LicensePage::createPackageList(const BuildContext& context) {
  const auto& strings = MaterialLocalizations::of(locale());
  auto* list = new QListWidget;
  list->setObjectName("licensePackageList");
  list->setFont(context.theme().text.bodyMedium.font());
  list->setFrameShape(QFrame::NoFrame);
  list->setSpacing(2);
  list->setMinimumWidth(240);
  for (const LicensePackage& package : packages_) {
    // The line break gives each item two lines, the package name and below it the number of its
    // licences.
    auto* item = new QListWidgetItem(package.name + QLatin1Char('\n') +
                                     strings.licenseCount(static_cast<int>(package.notices.size())));
    list->addItem(item);
  }
  // Connected after the items are added, and covers both mouse and keyboard selection.
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) { selectPackage(row); });
  return list;
}

QPlainTextEdit* LicensePage::createLicenseView(const BuildContext& context) {
  auto* view = new QPlainTextEdit;
  view->setObjectName("licenseText");
  view->setReadOnly(true);
  view->setFont(context.theme().text.bodySmall.font());
  view->setFrameShape(QFrame::NoFrame);
  // Must follow setReadOnly, which sets interaction flags of its own. Adding keyboard selection
  // lets the text be selected and copied without a mouse.
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return view;
}

// Shows one package and keeps the list's highlight in step with it. An index out of range is
// ignored, including the -1 that Qt reports when no row is current, and the old text stays.
void LicensePage::selectPackage(int index) {
  if (index < 0 || index >= static_cast<int>(packages_.size())) return;
  // Changing the row emits currentRowChanged, which calls this method again. The inner call finds
  // the row already equal to index and skips this step, so the recursion ends there.
  if (list_->currentRow() != index) list_->setCurrentRow(index);
  view_->setPlainText(noticeText(packages_[static_cast<std::size_t>(index)]));
}

void LicensePage::resizeEvent(QResizeEvent* event) {
  // At 720 pixels the list and text stand side by side, at 719 they are stacked. Only the
  // direction changes; the widgets, the selection and the text are kept.
  body_->setDirection(width() >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  QWidget::resizeEvent(event);
}

// Fills the whole page with the surface colour; the child widgets are painted afterwards, on top
// of it.
void LicensePage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), background_); }

}  // namespace material
