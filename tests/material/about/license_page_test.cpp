#include "material/about/license_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include "material/widgets/button.h"

namespace {

using licenses::LicensePackage;
using material::LicensePage;

class LicensePageTest : public ::testing::Test {
 protected:
  static std::vector<LicensePackage> packages() {
    const QString longLine = QString("word ").repeated(400);
    std::vector<LicensePackage> result{
        {.name = "Alpha",
         .licenses = {{.name = "MIT",
                       .copyrights = {"2020 Alice", "2021 Bob"},
                       .files = {"src/*", "include/*"},
                       .text = "MIT text.\n\n" + longLine},
                      {.name = "Zlib",
                       .text = "  ZLIB TITLE\n"
                               "Zlib text, long enough that its author wrapped it\n"
                               "by hand.\n"
                               "  1. A first item, long enough to need a second\n"
                               "     line.\n"
                               "  2. A second item."}}},
        {.name = "Beta", .licenses = {{.name = "Beta License", .text = "Beta text."}}},
        {.name = "Broken", .errors = {"The license text broken.txt is empty."}},
        {.name = "A package whose name is far too long to stand on one line of the list",
         .licenses = {{.name = "MIT", .text = "MIT text."}}},
    };
    // Enough text that it has to scroll.
    for (int i = 0; i < 200; ++i) result[1].licenses[0].text += "\nline";
    return result;
  }

  LicensePage& show(int width, int height) {
    page = std::make_unique<LicensePage>(
        context, material::ApplicationInfo{.name = "App", .version = "1.0", .legalese = "(c)"}, packages());
    page->resize(width, height);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    return *page;
  }

  QListWidget* list() const { return page->findChild<QListWidget*>("licensePackageList"); }
  QTextEdit* text() const { return page->findChild<QTextEdit*>("licenseText"); }
  QWidget* header() const { return page->findChild<QWidget*>("licenseHeader"); }

  material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  material::BuildContext context{theme, nullptr};
  std::unique_ptr<LicensePage> page;
};

TEST_F(LicensePageTest, WideShowsTheListBesideTheChosenPackagesLicences) {
  show(1000, 600);
  ASSERT_TRUE(list()->isVisible() && text()->isVisible() && header()->isVisible());
  EXPECT_LT(list()->geometry().right(), text()->geometry().left());
  EXPECT_EQ(list()->item(0)->text(), "Alpha\n2 licenses");
  EXPECT_EQ(list()->item(2)->text(), "Broken\n0 licenses");

  const QString shown = text()->toPlainText();
  for (const char* part : {"Alpha", "MIT", "2020 Alice", "src/*  include/*", "MIT text.", "Zlib"})
    EXPECT_TRUE(shown.contains(part)) << part;
  // Hand-wrapped lines run on; titles and list items keep their own lines.
  EXPECT_TRUE(
      shown.contains("ZLIB TITLE\nZlib text, long enough that its author wrapped it by hand.\n"
                     "1. A first item, long enough to need a second line.\n2. A second item."))
      << shown.toStdString();
  EXPECT_LT(shown.indexOf("MIT"), shown.indexOf("Zlib"));
  EXPECT_EQ(text()->font().pixelSize(), theme.text.bodyMedium.font().pixelSize());
  // Long lines wrap rather than scroll sideways.
  EXPECT_LE(text()->document()->size().width(), text()->viewport()->width() + 1);
  EXPECT_EQ(text()->horizontalScrollBar()->maximum(), 0);

  // A notice that could not be read still says so.
  page->selectPackage(2);
  EXPECT_TRUE(text()->toPlainText().contains("broken.txt is empty"));
}

TEST_F(LicensePageTest, KeyboardReachesTheListAndArrowsChooseAPackage) {
  show(1000, 600);
  page->activateWindow();
  page->findChild<material::Button*>("backButton")->setFocus();
  for (int i = 0; i < 5 && QApplication::focusWidget() != list(); ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), list());

  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(list()->currentRow(), 1);
  EXPECT_TRUE(list()->item(1)->isSelected());
  EXPECT_TRUE(text()->toPlainText().startsWith("Beta"));
  // Only the text pane scrolls; the page keeps its size.
  EXPECT_GT(text()->verticalScrollBar()->maximum(), 0);
  EXPECT_LE(text()->geometry().bottom(), page->height());
  QTest::keyClick(list(), Qt::Key_Up);
  EXPECT_TRUE(text()->toPlainText().startsWith("Alpha"));
}

// A step through the list swaps in the package's own document, written once away from the
// view, instead of rewriting the shown one block by block (which laid it out anew at every
// block and froze the window for up to a second per step).
TEST_F(LicensePageTest, AStepSwapsInTheChosenPackagesTextsInsteadOfRewritingThem) {
  show(1000, 600);
  list()->setFocus();
  QTextDocument* first = text()->document();
  int changes = 0;
  QObject::connect(text(), &QTextEdit::textChanged, page.get(), [&] { ++changes; });
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_LE(changes, 1);
  QTextDocument* second = text()->document();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->toPlainText().startsWith("Beta"));
  EXPECT_TRUE(first->toPlainText().startsWith("Alpha"));
  // Back again, the first package's document is the one written before.
  changes = 0;
  QTest::keyClick(list(), Qt::Key_Up);
  EXPECT_LE(changes, 1);
  EXPECT_EQ(text()->document(), first);
  EXPECT_TRUE(text()->toPlainText().startsWith("Alpha"));
  // Shown again, it is laid out again to the pane's width.
  EXPECT_GT(text()->verticalScrollBar()->maximum(), 0);
  EXPECT_LE(text()->document()->size().width(), text()->viewport()->width() + 1);
}

// A screen reader reads a row by the package's name, with its count as the description, and
// presses it as a click chooses it; the texts are named by their package.
TEST_F(LicensePageTest, ScreenReadersReadThePackagesByNameAndPressThemAsAClickChooses) {
  show(400, 700);
  QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list());
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->role(), QAccessible::List);
  ASSERT_EQ(rows->childCount(), 4);
  const std::vector<std::pair<QString, QString>> expected = {
      {"Alpha", "2 licenses"}, {"Beta", "1 license"}, {"Broken", "0 licenses"}};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* row = rows->child(i);
    ASSERT_TRUE(row && row->isValid()) << i;
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), expected[i].first);
    EXPECT_EQ(row->text(QAccessible::Description), expected[i].second);
    EXPECT_EQ(row->parent(), rows);
    EXPECT_EQ(rows->indexOfChild(row), i);
    ASSERT_TRUE(row->actionInterface());
    EXPECT_EQ(row->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(page->findChild<QWidget*>("licensePageTitle"))->role(),
            QAccessible::Heading);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(text())->text(QAccessible::Name), "Alpha");

  // A long name wraps within the list's width instead of running out of sight.
  const QRect shortRow = list()->visualItemRect(list()->item(0));
  const QRect longRow = list()->visualItemRect(list()->item(3));
  EXPECT_GT(longRow.height(), shortRow.height());
  EXPECT_LE(longRow.right(), list()->viewport()->width());

  rows->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(text()->isVisible());
  EXPECT_FALSE(list()->isVisible());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(text())->text(QAccessible::Name), "Beta");
}

// The texts read: each holder on a line of its own, and no caret in text nobody can edit.
TEST_F(LicensePageTest, HoldersStandOneALineAndTheReadOnlyTextHasNoCaret) {
  show(1000, 600);
  EXPECT_TRUE(text()->toPlainText().contains("Copyright\n2020 Alice\n2021 Bob\n"))
      << text()->toPlainText().toStdString();
  EXPECT_TRUE(text()->isReadOnly());
  EXPECT_FALSE(text()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  // The keys still scroll it.
  page->selectPackage(1);
  text()->setFocus();
  QTest::keyClick(text(), Qt::Key_PageDown);
  EXPECT_GT(text()->verticalScrollBar()->value(), 0);
}

TEST_F(LicensePageTest, NarrowShowsTheListThenTheChosenTextsUntilBack) {
  show(400, 700);
  page->activateWindow();
  EXPECT_TRUE(list()->isVisible());
  EXPECT_FALSE(text()->isVisible());
  EXPECT_GE(list()->width(), 300);

  // Each way back from the texts leads to the list, and the page stays.
  const std::vector<std::function<void()>> backs = {
      [&] { QTest::mouseClick(page->findChild<material::Button*>("backButton"), Qt::LeftButton); },
      [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier); },
  };
  for (std::size_t i = 0; i < backs.size(); ++i) {
    SCOPED_TRACE(i);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_TRUE(text()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_FALSE(header()->isVisible());
    EXPECT_TRUE(text()->toPlainText().startsWith("Beta"));
    EXPECT_EQ(QApplication::focusWidget(), text());

    backs[i]();
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(text()->isVisible());
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), list());
    QTest::keyClick(list(), Qt::Key_Up);
  }

  // A click chooses too; widening the window then shows both.
  const QRect first = list()->visualItemRect(list()->item(0));
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_TRUE(text()->isVisible());
  page->resize(1000, 700);
  EXPECT_TRUE(list()->isVisible() && text()->isVisible());
}

}  // namespace
