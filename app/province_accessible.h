// The province field as assistive technology sees it. Qt names an editable combo box on Linux
// after the text in its field; this one keeps its own name, and the text is its value.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace quorvin::app {

class ProvinceAccessible : public QAccessibleWidget {
public:
    explicit ProvinceAccessible(QComboBox* field);

    QString text(QAccessible::Text kind) const override;

    // For QAccessible::installFactory: this interface for the province field, ComboBox1.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};

}  // namespace quorvin::app
