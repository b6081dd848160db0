#pragma once

#include "engine/PageProperties.h"

#include <QDialog>

class QLabel;

// The page properties dialog: title, address, protocol, type, size, last
// change, connection and the number of links and images. It does not block:
// the engine shows it once the page has answered, and it stays until closed.
// Each value sits in a label named after it ("title", "links"...).
class PagePropertiesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PagePropertiesDialog(QWidget *parent = nullptr);

    void setProperties(const PageProperties &properties);

private:
    QLabel *m_title;
    QLabel *m_address;
    QLabel *m_protocol;
    QLabel *m_type;
    QLabel *m_size;
    QLabel *m_lastModified;
    QLabel *m_connection;
    QLabel *m_links;
    QLabel *m_images;
};
