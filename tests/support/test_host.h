#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "material/navigation/navigator.h"
#include "material/navigation/route.h"
#include "material/shell/binding.h"
#include "material/shell/host_view.h"
#include "material/shell/shell_view.h"

namespace testing_support {

// A host that records what the toolkit hands it and shows the content as its own window.
class TestHost final : public material::HostView {
 public:
  void setContent(std::unique_ptr<QWidget> content) override {
    content_ = std::move(content);
    content_->resize(size);
    content_->show();
    ++contentCount;
  }
  void setApplicationLabel(const QString& text, const QColor& color) override {
    label = text;
    labelColor = color;
  }
  void setSystemOverlayStyle(const material::SystemOverlayStyle& s) override { styles.push_back(s); }

  QWidget* content() const { return content_.get(); }
  material::ShellView* shell() const { return qobject_cast<material::ShellView*>(content_.get()); }
  material::Navigator& navigator() const { return shell()->navigator(); }

  QSize size{800, 600};
  int contentCount = 0;
  QString label;
  QColor labelColor;
  std::vector<material::SystemOverlayStyle> styles;

 private:
  std::unique_ptr<QWidget> content_;
};

// Waits until every route transition has finished and closed routes are gone.
inline bool settle(material::Navigator& navigator, int timeoutMs = 10000) {
  return QTest::qWaitFor(
      [&] {
        int routes = 0;
        for (QObject* child : navigator.children())
          if (qobject_cast<material::Route*>(child)) ++routes;
        return routes == navigator.depth() && !navigator.top()->graphicsEffect();
      },
      timeoutMs);
}

template <typename T = QWidget>
T* find(QWidget* root, const QString& objectName) {
  return root ? root->findChild<T*>(objectName) : nullptr;
}

// A click in the middle of a widget, or at `pos` within it.
// Every object assistive technology can reach from `root` by walking down the tree.
inline std::vector<QObject*> accessibleObjects(QObject* root) {
  std::vector<QObject*> found;
  std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(root)};
  while (!todo.empty()) {
    QAccessibleInterface* node = todo.back();
    todo.pop_back();
    if (!node) continue;
    if (node->object()) found.push_back(node->object());
    for (int i = 0; i < node->childCount(); ++i) todo.push_back(node->child(i));
  }
  return found;
}

inline void click(QWidget* widget, std::optional<QPoint> pos = std::nullopt) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.value_or(widget->rect().center()));
}

}  // namespace testing_support
