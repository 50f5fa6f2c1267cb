#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvara"));
    // The main window lands with the start-up; until then an empty shell.
    QMainWindow w;
    w.setObjectName(QStringLiteral("MDIForm1"));
    w.setWindowTitle(QStringLiteral("Kelvara"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
