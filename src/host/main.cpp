#include <QApplication>
#include <QWidget>

#include "app/main.h"
#include "plugins/generated_plugin_registrant.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  registerPlugins();
  zelvar::main();
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
