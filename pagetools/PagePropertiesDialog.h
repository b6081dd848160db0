#pragma once

#include "engine/PageProperties.h"

#include <QDialog>

class QLineEdit;

// The page properties dialog: title, address, protocol, type, size, last
// change, connection and the number of links and images. It does not block:
// the engine shows it once the page has answered, and it stays until closed.
// Each value is read-only text named after it ("title", "links"...),
// reached by Tab and read with its caption.
class PagePropertiesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PagePropertiesDialog(QWidget *parent = nullptr);

    void setProperties(const PageProperties &properties);

private:
    QLineEdit *m_title;
    QLineEdit *m_address;
    QLineEdit *m_protocol;
    QLineEdit *m_type;
    QLineEdit *m_size;
    QLineEdit *m_lastModified;
    QLineEdit *m_connection;
    QLineEdit *m_links;
    QLineEdit *m_images;
};
