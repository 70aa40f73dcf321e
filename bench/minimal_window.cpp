// The floor for start-up: the smallest Qt Widgets program that maps a window. With the argument
// "text" the window also shows a line of text, so that the fonts are loaded before it is mapped,
// as in any window with words in it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool text = argc > 1 && QByteArray(argv[1]) == "text";
    QWidget w;
    w.setWindowTitle(text ? "Minimal Text Window" : "Minimal Window");
    w.resize(731, 572);
    if (text) {
        auto *label = new QLabel("For parents peace of mind!", &w);
        label->adjustSize();
    }
    w.show();
    return app.exec();
}
