/*
 * Reports the current text of the combo box named ComboBox1 as its accessible value and leaves
 * other kinds of text to QAccessibleWidget.
 */
#include "app/province_accessible.h"

#include <QComboBox>

namespace quorvin::app {

ProvinceAccessible::ProvinceAccessible(QComboBox* field)
    : QAccessibleWidget(field, QAccessible::ComboBox) {}

QString ProvinceAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return static_cast<QComboBox*>(widget())->currentText();
    }
    return QAccessibleWidget::text(kind);
}

QAccessibleInterface* ProvinceAccessible::Factory(const QString& className, QObject* object) {
    auto* field = qobject_cast<QComboBox*>(object);
    if (className == QLatin1String("QComboBox") && field != nullptr &&
        field->objectName() == QLatin1String("ComboBox1")) {
        return new ProvinceAccessible(field);
    }
    // Null lets QAccessible try its other factories, so other widgets keep their usual interface.
    return nullptr;
}

}  // namespace quorvin::app
