#pragma once

#include <QApplication>

// The application object. Any exception that leaves a handler ends here, is
// shown in the standard error box (titled "Vantreel", error icon, OK) and the
// program carries on.
class Application final : public QApplication {
    Q_OBJECT

public:
    static constexpr auto Title = "Vantreel";

    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static void showErrorBox(const QString &errorText);
};
