#pragma once

#include <QListWidget>

#include "material/navigation/build_context.h"

namespace material {

// The licence page's list of packages: each row the package's name over its number of
// licences, wrapped to the list's width. Screen readers read a row by the package's name, with
// the count as its description, and press it as a click chooses it.
class PackageList final : public QListWidget {
  Q_OBJECT

 public:
  explicit PackageList(const BuildContext& context, QWidget* parent = nullptr);

  void addPackage(const QString& name, const QString& licenseCount);
  // What a screen reader's press does: the same as a click.
  void choose(int row);

 signals:
  // A click, Enter, or a screen reader's press chose `row`.
  void chosen(int row);
};

}  // namespace material
