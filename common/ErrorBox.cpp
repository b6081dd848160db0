#include "common/ErrorBox.h"

#include "common/DisplayText.h"
#include "common/ErrorText.h"
#include "common/ProgramName.h"
#include "common/VantreelError.h"

#include <QApplication>
#include <QMessageBox>

void ShowErrorBox(const QString &errorText)
{
    // The text may hold a page's words (an address, a link target): never
    // markup to render, and never more than a box can lay out at once.
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ProgramName), DisplayText::shortened(ErrorBoxText(errorText)),
        QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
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
