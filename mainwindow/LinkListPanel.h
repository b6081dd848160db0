#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "engine/HtmlEngine.h"

#include <functional>
#include <optional>

class QListWidget;
class QTimer;
class QWidget;

// The list of every link on the page, over the page: asked for, filled as the
// engine's parts come and in slices of rows a turn of the event loop apart (a
// page of 100,000 links does not hold the window meanwhile), emptied and
// hidden once its page is left.
//
// Each request is numbered; a page being left moves the number on, so an
// answer about the page left, still to come, is dropped. Rows are the page's
// own link targets; a script address among them is listed but never opened:
// it would run in whatever page is on screen by then.
class LinkListPanel final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype Slice = 5000;

    // panel holds list; both belong to the window.
    LinkListPanel(QWidget *panel, QListWidget *list, QObject *parent = nullptr);

    // A new request: the function to hand the engine, which fills the list
    // with its answer's parts unless a newer request or a page left came
    // first. The first part replaces what the list held.
    std::function<void(LinkPart part)> request();
    // Shows the panel over the page, with whatever it holds so far.
    void show();
    void hide();
    // The page the links belong to is being left.
    void pageLeft();

    // The address of the selected row to open, or nothing for no selection or
    // a script address.
    std::optional<QString> chosen() const;
    // Whether rows are still to be added, or parts still to come.
    bool filling() const;

private:
    void receive(quint64 request, LinkPart part);
    void addSlice();
    void clear();
    // The list's accessible name tells how many links it holds.
    void name();

    QWidget *m_panel;
    QListWidget *m_list;
    QTimer *m_fill;
    // The rows of the answer being listed, while some are still to be shown.
    QStringList m_rows;
    quint64 m_request = 0;
    // The request whose answer the list holds, and whether all of it came.
    quint64 m_listed = 0;
    bool m_complete = true;
    qsizetype m_total = 0;
};
