// The floor of bench/program.sh's start-up figure: a bare Qt window, a plain QWidget of the
// window's size from a plain QApplication, in a program that links Qt Widgets alone; it ends
// as the start-up probe does (bench/first_frame.h).
#include <QApplication>
#include <QWidget>

#include "bench/first_frame.h"
#include "form/form_layout.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(quorvin::form::kClientWidth, quorvin::form::kClientHeight);
    quorvin::bench::FirstFrame firstFrame;
    window.installEventFilter(&firstFrame);
    window.show();
    return application.exec();
}
