#pragma once

#include <vector>

#include <QWidget>

#include "licenses/license_registry.h"
#include "material/about/application_info.h"
#include "material/navigation/build_context.h"

class QBoxLayout;
class QTextDocument;
class QTextEdit;

namespace material {

class PackageList;

// The toolkit's licence page: the application's name, version and legal notice, the
// packages whose notices the build packed, and the licences of the chosen one. Wide, the
// list and the texts stand side by side; narrow, the list comes first and a choice shows
// its texts in its place until Back.
class LicensePage final : public QWidget {
  Q_OBJECT

 public:
  LicensePage(const BuildContext& context, const ApplicationInfo& application,
              std::vector<licenses::LicensePackage> packages = licenses::LicenseRegistry::load(),
              QWidget* parent = nullptr);

  // Below this width the list and the texts take turns instead of standing side by side.
  static constexpr int sideBySideWidth = 720;

  const std::vector<licenses::LicensePackage>& packages() const { return packages_; }
  void selectPackage(int index);
  // Narrow only: whether the chosen package's texts stand in the list's place.
  bool showsTextAlone() const { return textAlone_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* createAppBar(const BuildContext& context);
  QWidget* createHeader(const BuildContext& context, const ApplicationInfo& application);
  PackageList* createPackageList(const BuildContext& context);
  QTextEdit* createLicenseView(const BuildContext& context);
  QTextDocument* documentFor(int index);
  void showText(bool alone);
  void back();
  bool leadsBack(const QKeyEvent* event);
  void arrange();

  BuildContext context_;
  std::vector<licenses::LicensePackage> packages_;
  QColor background_;
  QWidget* header_ = nullptr;
  QBoxLayout* body_ = nullptr;
  PackageList* list_ = nullptr;
  QTextEdit* view_ = nullptr;
  // Each package's texts, written once into a document of their own when first chosen and
  // swapped into the view after: writing into the shown document would lay it out anew at
  // every block.
  std::vector<QTextDocument*> documents_;
  bool textAlone_ = false;
};

// Pushes the licence page as a full page above whatever is on top of the stack.
void showLicensePage(const BuildContext& context, const ApplicationInfo& application);

}  // namespace material
