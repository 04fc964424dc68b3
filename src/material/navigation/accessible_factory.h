#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QString>

namespace material {

// Gives every widget of one class the accessibility interface Interface, from the first one
// built on: called in the class's constructor with `this`, which only names the class.
template <typename Interface, typename Widget>
void installAccessibleFactory(const Widget* /*self*/) {
  [[maybe_unused]] static const bool installed =
      (QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
         if (className != QLatin1String(Widget::staticMetaObject.className()) || !object ||
             !object->isWidgetType())
           return nullptr;
         return new Interface(static_cast<Widget*>(object));
       }),
       true);
}

}  // namespace material
