#include "app/Form1.h"
#include "app/SystemServices.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    SystemServices system;
    Form1 form(system.services());
    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
