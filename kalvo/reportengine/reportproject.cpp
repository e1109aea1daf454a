/*
 * Builds and looks up the tree of a report project. A project owns its reports, and each report
 * owns its pages. A separate page list of plain pointers decides which pages print and in what
 * order. Names must be unique within their parent, which is checked by a linear search before
 * anything is added. Full page names of the form "Report.Page" are split at the first dot.
 */
#include "kalvo/reportengine/reportproject.h"

#include "kalvo/reportengine/reporterror.h"

#include <algorithm>

ReportPage &Report::addPage(const QString &pageName) {
    if (findPage(pageName))
        throw ReportError(
            QStringLiteral("The report %1 has two pages named %2.").arg(m_name, pageName));
    // The full name joins the report and page names, so report "Invoice" and page "P2" give
    // "Invoice.P2".
    m_pages.push_back(std::make_unique<ReportPage>(m_name + QLatin1Char('.') + pageName));
    // The pointer stays valid as m_pages grows, because only the unique_ptrs move and not the
    // pages themselves.
    m_pageList.push_back(m_pages.back().get());
    return *m_pages.back();
}

ReportPage &Report::addPageCopy(const ReportPage &source, const QString &pageName,
                                const ReportPage &listedAfter) {
    if (findPage(pageName))
        throw ReportError(
            QStringLiteral("The report %1 has two pages named %2.").arg(m_name, pageName));
    auto copy = std::make_unique<ReportPage>(m_name + QLatin1Char('.') + pageName);
    // The components are cloned into the new page before it is stored, so a throw during copying
    // leaves the report unchanged.
    for (const auto &component : source.components())
        copy->add(component->clone());
    ReportPage &added = *copy;
    m_pages.push_back(std::move(copy));
    // When listedAfter is not listed, find returns end() and the copy is appended. For a list [A,
    // C] with listedAfter A, the result is [A, copy, C].
    const auto after = std::find(m_pageList.begin(), m_pageList.end(), &listedAfter);
    m_pageList.insert(after == m_pageList.end() ? after : after + 1, &added);
    return added;
}

ReportPage *Report::findPage(const QString &pageName) const {
    // The search covers m_pages, not the page list, so pages taken out of printing are still
    // found.
    for (const auto &page : m_pages)
        if (page->name() == pageName)
            return page.get();
    return nullptr;
}

ReportPage &Report::page(const QString &pageName) const {
    ReportPage *found = findPage(pageName);
    if (!found)
        throw ReportError(
            QStringLiteral("The report %1 has no page named %2.").arg(m_name, pageName),
            ReportProblem::ProjectPartMissing, {m_name + QLatin1Char('.') + pageName});
    return *found;
}

void Report::removeFromPageList(const ReportPage &page) {
    // std::erase removes every occurrence of the pointer, and does nothing when the page is not
    // listed.
    std::erase(m_pageList, &page);
}

Report &ReportProject::addReport(const QString &name) {
    if (findReport(name))
        throw ReportError(QStringLiteral("The report project has two reports named %1.").arg(name));
    m_reports.push_back(std::make_unique<Report>(name));
    return *m_reports.back();
}

Report *ReportProject::findReport(const QString &name) const {
    for (const auto &report : m_reports)
        if (report->name() == name)
            return report.get();
    return nullptr;
}

Report &ReportProject::report(const QString &name) const {
    Report *found = findReport(name);
    if (!found)
        throw ReportError(QStringLiteral("The report project has no report named %1.").arg(name),
                          ReportProblem::ProjectPartMissing, {name});
    return *found;
}

ReportPage &ReportProject::page(const QString &fullName) const {
    // dot <= 0 rejects both a name with no dot (-1) and one starting with a dot (0). For
    // "Report1.Page2", dot is 7, so report "Report1" holds page "Page2". For "a.b.c", report "a"
    // holds page "b.c".
    const qsizetype dot = fullName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        throw ReportError(
            QStringLiteral("\"%1\" is not a page name of the form Report.Page.").arg(fullName));
    return report(fullName.left(dot)).page(fullName.mid(dot + 1));
}

QString pdfOutputName(const QString &fileName) {
    // A dot anywhere counts, so "summary" becomes "summary.pdf" while "summary.txt" is kept as
    // given.
    if (fileName.contains(QLatin1Char('.')))
        return fileName;
    return fileName + QStringLiteral(".pdf");
}
