/*
 * Answers Qt's lookups for its standard button texts from the StandardButtons table, so a language
 * without Qt's own translation still gets translated buttons.
 */
#include "kalvo/services/standardbuttontexts.h"

#include "kalvo/services/languages.h"
#include "kalvo/services/translationtable.h"

#include <cstring>

QString StandardButtonTexts::translate(const char *context, const char *sourceText,
                                       const char * /*disambiguation*/, int /*n*/) const {
    // A null text means this translator has none, so Qt keeps asking its other translators and
    // falls back to the source text.
    if (m_language == LanguageEnglish || !context || !sourceText ||
        std::strcmp(context, "QPlatformTheme") != 0)
        return {};
    const TranslationTable &table = TranslationTable::forWindow(QStringLiteral("StandardButtons"));
    const QString row = QString::fromUtf8(sourceText);
    return table.hasRow(row) ? table.text(row, m_language) : QString();
}
