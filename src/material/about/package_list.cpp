/*
 * Shows packages as two-line rows and describes the same rows to assistive technology. Each row
 * holds its name and licence count joined for display, and again apart under the accessible roles
 * that the row interfaces read. A press from assistive technology goes through choose() and ends
 * in the same chosen signal as a click or Enter. Row interfaces are made on demand and removed
 * with the list's own interface.
 */
#include "material/about/package_list.h"

#include <vector>

#include <QAccessibleWidget>
#include <QPointer>

#include "material/navigation/accessible_factory.h"
#include "material/widgets/focus_ring.h"

namespace material {

namespace {

// One row as assistive technology sees it. Qt's own rows offer only a "Toggle" of their
// selection, and read both lines as their name.
class AccessiblePackage final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessiblePackage(PackageList* list, int row) : list_(list), row_(row) {}

  // The QPointer turns null when the list is destroyed, and the count check covers a row that no
  // longer exists; item() relies on both.
  bool isValid() const override { return list_ && row_ < list_->count(); }
  // A row is no QObject, so its interface is registered and found by id instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    const QListWidgetItem* row = item();
    if (!row) return {};
    if (t == QAccessible::Name) return row->data(Qt::AccessibleTextRole).toString();
    if (t == QAccessible::Description) return row->data(Qt::AccessibleDescriptionRole).toString();
    return {};
  }

  QRect rect() const override {
    const QListWidgetItem* row = item();
    if (!row) return {};
    const QRect r = list_->visualItemRect(row);
    // The item's rectangle is in viewport coordinates, but screen coordinates are wanted: with the
    // viewport at (100, 200), a row at (2, 40) is reported at (102, 240), its size unchanged.
    return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    const QListWidgetItem* row = item();
    if (!row) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = row->isSelected();
    // Keyboard focus belongs to the list, so a row counts as focused only while it is the current
    // one of a focused list.
    s.focused = list_->hasFocus() && list_->currentItem() == row;
    s.invisible = !list_->isVisible();
    // A row scrolled partly into sight still intersects the viewport and is not offscreen.
    s.offscreen = !list_->viewport()->rect().intersects(list_->visualItemRect(row));
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: the action base lies at another address than the object's first base, and
    // a void pointer cannot be adjusted later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) list_->choose(row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QListWidgetItem* item() const { return isValid() ? list_->item(row_) : nullptr; }

  QPointer<PackageList> list_;
  int row_;
};

// The list with its rows as above; row i is child i, as the view numbers them in its events.
class AccessiblePackageList final : public QAccessibleWidget {
 public:
  explicit AccessiblePackageList(PackageList* list) : QAccessibleWidget(list, QAccessible::List) {}
  ~AccessiblePackageList() override {
    // The rows have no QObject whose destruction would remove them from Qt's cache.
    for (const QAccessible::Id id : rows_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return list()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= list()->count()) return nullptr;
    // Fills every gap up to index so that entry i stays row i: on an empty vector, child(2) makes
    // rows 0, 1 and 2, and child(1) then makes none.
    while (static_cast<int>(rows_.size()) <= index)
      rows_.push_back(QAccessible::registerAccessibleInterface(
          new AccessiblePackage(list(), static_cast<int>(rows_.size()))));
    return QAccessible::accessibleInterface(rows_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (QAccessible::accessibleInterface(rows_[i]) == child) return static_cast<int>(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QListWidgetItem* row = list()->itemAt(local);
    // A point between rows or below the last one hits no item and gives null.
    return row ? child(list()->row(row)) : nullptr;
  }

 private:
  PackageList* list() const { return static_cast<PackageList*>(widget()); }

  mutable std::vector<QAccessible::Id> rows_;
};

}  // namespace

PackageList::PackageList(const BuildContext& context, QWidget* parent) : QListWidget(parent) {
  installAccessibleFactory<AccessiblePackageList>(this);
  const Theme& theme = context.theme();
  setObjectName("licensePackageList");
  setFont(theme.text.bodyMedium.font());
  setFrameShape(QFrame::NoFrame);
  setSpacing(2);
  setMinimumWidth(240);
  setFocusPolicy(Qt::StrongFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A long name wraps to the list's width rather than running out of sight.
  setWordWrap(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  // The choice stays marked while focus is in the text beside it.
  QPalette p = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, toQColor(theme.colors.secondaryContainer));
    p.setColor(group, QPalette::HighlightedText, toQColor(theme.colors.onSecondaryContainer));
  }
  setPalette(p);
  new FocusRing(this, theme, 0);
  // Arrow keys bring neither signal, as they only move the current row. A double click can bring
  // both, so receivers must bear a repeat.
  connect(this, &QListWidget::clicked, this, [this](const QModelIndex& index) { emit chosen(index.row()); });
  connect(this, &QListWidget::activated, this,
          [this](const QModelIndex& index) { emit chosen(index.row()); });
}

void PackageList::addPackage(const QString& name, const QString& licenseCount) {
  // Passing the list as parent appends the row and gives the list ownership. Callers know packages
  // by row number, so the order of adding must match theirs.
  auto* row = new QListWidgetItem(name + QLatin1Char('\n') + licenseCount, this);
  row->setData(Qt::AccessibleTextRole, name);
  row->setData(Qt::AccessibleDescriptionRole, licenseCount);
}

void PackageList::choose(int row) {
  if (row < 0 || row >= count()) return;
  // The row becomes current first, so that LicensePage has selected the package before chosen
  // brings up its text. If it was current already, only chosen is emitted.
  setCurrentRow(row);
  emit chosen(row);
}

}  // namespace material
