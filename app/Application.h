#pragma once

#include <QApplication>

// The application object. Handlers run through RunHandler, which shows the
// standard error box for an exception that leaves them; the application
// object catches anything that still reaches the event loop the same way, so
// the program carries on.
class Application final : public QApplication {
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
