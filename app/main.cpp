#include <QApplication>
#include <clocale>

#include "app/vantrel_app.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the user's locale
    return RunVantrel(qapp, argc, argv);
}
