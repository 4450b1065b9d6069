// The yardstick of the start-up benchmark: the least a Qt Widgets program
// with a main window, a menu bar and one button does before its window shows.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Datei"))->addAction(QStringLiteral("Beenden"), &window,
                                                                  &QWidget::close);
    auto* button = new QPushButton(QStringLiteral("Beenden"), &window);
    QObject::connect(button, &QPushButton::clicked, &window, &QWidget::close);
    window.setCentralWidget(button);
    window.resize(545, 270);
    window.show();
    return app.exec();
}
