#include "core/ui/StoredText.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace {
const char* const kLimit = "typingLimit";
}  // namespace

void setStoredText(QLineEdit* field, const QString& value)
{
    if (!field->property(kLimit).isValid()) {
        // The field's own limit, kept the first time: the value widens it for itself only.
        field->setProperty(kLimit, field->maxLength());
        QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
            if (text.isEmpty())
                field->setMaxLength(field->property(kLimit).toInt());
        });
    }
    field->setMaxLength(std::max(field->property(kLimit).toInt(), int(value.size())));
    field->setText(value);
}
