#include "kalvo/reportfill/measurementlists.h"

#include "kalvo/reportengine/reportproject.h"
#include "kalvo/reportfill/reporttexts.h"
#include "kalvo/store/survey.h"

namespace {

int pagesFor(int values) {
    return (values + kValuesPerPage - 1) / kValuesPerPage;
}

QString listPageName(int number) {
    return number <= kLastListPage ? QStringLiteral("Page%1").arg(number)
                                   : QStringLiteral("ListPage%1").arg(number);
}

// The list pages past the project's last one: copies of it as designed (its
// title text included, which the pages after a sensor's first keep), listed
// after it in printing order.
void addListPages(Report &report, int needed) {
    const ReportPage &last = report.page(listPageName(kLastListPage));
    const ReportPage *previous = &last;
    for (int number = kLastListPage + 1; number < kFirstListPage + needed; ++number)
        if (!report.findPage(listPageName(number)))
            previous = &report.addPageCopy(last, listPageName(number), *previous);
}

QString memoName(int column, bool red) {
    return QStringLiteral("MemoCol%1%2").arg(column).arg(red ? QStringLiteral("Red") : QString());
}

} // namespace

int listPagesNeeded(const Survey &survey) {
    int red = 0;
    int black = 0;
    const size_t total = survey.listedCount();
    for (size_t i = 0; i < total; ++i) {
        const char sensor = survey.dataList()[i].sensor();
        red += sensor == 'R';
        black += sensor == 'B';
    }
    return pagesFor(red) + pagesFor(black);
}

ReportPage &listPage(const Report &report, int number) {
    return report.page(listPageName(number));
}

QString listLine(int number, double value) {
    QString line;
    if (number < 10)
        line = QStringLiteral("  ");
    else if (number < 100)
        line = QStringLiteral(" ");
    return line + QString::number(number) + QLatin1Char(')') +
           Data(0, number, value, 'R').valueLine();
}

int fillMeasurementLists(Report &report, const Survey &survey, ListForm form,
                         const ReportTexts &texts, double redBase, double blackBase) {
    // Before anything is filled: the copies take the last page as designed.
    addListPages(report, listPagesNeeded(survey));
    const auto &values = survey.dataList();
    const size_t total = survey.listedCount();
    const bool split = form == ListForm::Split;
    int p = kFirstListPage;
    for (const char sensor : {'R', 'B'}) {
        const double threshold = (sensor == 'R' ? redBase : blackBase) + 2.0;
        const QString title = texts(50) + texts(sensor == 'R' ? 51 : 52);
        size_t i = 0;
        int k = 1;
        int lastPage = p - 1;
        // A red list that ends on the last list page leaves no page for an
        // empty black list's title; there is nothing to title then.
        if (ReportPage *titled = report.findPage(listPageName(p)))
            titled->text(QStringLiteral("TextTitle")).setText(title);
        while (i < total) {
            // Past the pages the lists need only values of other sensors
            // remain: nothing to write.
            ReportPage *next = report.findPage(listPageName(p));
            if (!next)
                break;
            ReportPage &page = *next;
            int used = 0;
            for (int c = 1; i < total && used < kValuesPerPage; ++c) {
                ReportMemo &plain = page.memo(memoName(c, false));
                ReportMemo *red = split ? &page.memo(memoName(c, true)) : nullptr;
                QString plainText;
                QString redText;
                for (int inColumn = 0;
                     i < total && used < kValuesPerPage && inColumn < kValuesPerColumn; ++i) {
                    const Data &data = values[i];
                    if (data.sensor() != sensor)
                        continue;
                    const QString line = listLine(k, data.dataValue());
                    if (split && data.dataValue() >= threshold) {
                        redText += line;
                        plainText += QLatin1Char('\n');
                    } else {
                        plainText += line;
                        if (split)
                            redText += QLatin1Char('\n');
                    }
                    lastPage = p;
                    ++k;
                    ++inColumn;
                    ++used;
                }
                plain.setText(plainText);
                if (red)
                    red->setText(redText);
            }
            p = lastPage + 1;
        }
    }
    return p;
}
