#include "common/ErrorBox.h"

#include "common/ErrorText.h"
#include "common/VantreelError.h"

#include <QApplication>
#include <QMessageBox>

void ShowErrorBox(const QString &errorText)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vantreel"), ErrorBoxText(errorText), QMessageBox::Ok,
        QApplication::activeWindow());
    box.exec();
}

void ReportHandlerError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VantreelError &e) {
        ShowErrorBox(e.message());
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("An unexpected error occurred"));
    }
}
