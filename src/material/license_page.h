#pragma once

#include <vector>

#include <QWidget>

#include "material/build_context.h"
#include "material/dialogs.h"
#include "material/licenses/license_registry.h"

class QBoxLayout;
class QListWidget;
class QPlainTextEdit;

namespace material {

// The toolkit's licence page: the application's name, version and legal notice, the
// packages whose notices the build packed, and the texts of the chosen one.
class LicensePage final : public QWidget {
  Q_OBJECT

 public:
  LicensePage(const BuildContext& context, const LicensePageOptions& options,
              std::vector<LicensePackage> packages = LicenseRegistry::load(), QWidget* parent = nullptr);

  const std::vector<LicensePackage>& packages() const { return packages_; }
  void selectPackage(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* createAppBar(const BuildContext& context);
  QWidget* createHeader(const BuildContext& context, const LicensePageOptions& options);
  QListWidget* createPackageList(const BuildContext& context);
  QPlainTextEdit* createLicenseView(const BuildContext& context);

  std::vector<LicensePackage> packages_;
  QColor background_;
  QBoxLayout* body_ = nullptr;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* view_ = nullptr;
};

}  // namespace material
