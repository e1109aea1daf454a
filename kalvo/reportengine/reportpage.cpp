/*
 * Keeps a page's components in the order they were added, which is also the order they are drawn,
 * plus an index from name to component that holds plain pointers into those owned objects. add
 * checks for a duplicate name before storing a component. Components with no name are drawn but
 * cannot be looked up. The typed accessors all go through findOfKind, which checks the kind before
 * the accessor casts down to the concrete type.
 */
#include "kalvo/reportengine/reportpage.h"

#include "kalvo/reportengine/reporterror.h"

void ReportPage::add(std::unique_ptr<ReportComponent> component) {
    const QString &name = component->name();
    // Components with an empty name are never indexed, so a page may hold any number of them.
    if (!name.isEmpty()) {
        if (m_byName.contains(name))
            throw ReportError(QStringLiteral("The report page %1 has two components named \"%2\".")
                                  .arg(m_fullName, name));
        // The duplicate check runs before anything is stored, so a throw leaves the page
        // unchanged. The stored pointer stays valid because m_components owns the object for the
        // page's lifetime.
        m_byName.insert(name, component.get());
    }
    m_components.push_back(std::move(component));
}

ReportComponent *ReportPage::find(const QString &name) const {
    // An absent name gives nullptr, and so does the empty name, since unnamed components are never
    // indexed.
    return m_byName.value(name, nullptr);
}

ReportComponent &ReportPage::findOfKind(const QString &name, ReportKind kind) const {
    ReportComponent *component = find(name);
    if (!component)
        throw ReportError(QStringLiteral("The report page %1 has no %2 component named \"%3\".")
                              .arg(m_fullName, reportKindName(kind), name),
                          ReportProblem::ComponentMissing, {m_fullName, name});
    // Both failures report ComponentMissing with the same details, so only the message tells a
    // wrong kind from an absent component.
    if (component->kind() != kind)
        throw ReportError(
            QStringLiteral("The component \"%1\" of the report page %2 is a %3, "
                           "not a %4.")
                .arg(name, m_fullName, reportKindName(component->kind()), reportKindName(kind)),
            ReportProblem::ComponentMissing, {m_fullName, name});
    return *component;
}

ReportText &ReportPage::text(const QString &name) const {
    // The static_cast holds only because findOfKind has already checked that kind() matches.
    return static_cast<ReportText &>(findOfKind(name, ReportKind::Text));
}

ReportMemo &ReportPage::memo(const QString &name) const {
    return static_cast<ReportMemo &>(findOfKind(name, ReportKind::Memo));
}

ReportRectangle &ReportPage::rectangle(const QString &name) const {
    return static_cast<ReportRectangle &>(findOfKind(name, ReportKind::Rectangle));
}

ReportPicture &ReportPage::picture(const QString &name) const {
    return static_cast<ReportPicture &>(findOfKind(name, ReportKind::Picture));
}

ReportLine &ReportPage::line(const QString &name) const {
    return static_cast<ReportLine &>(findOfKind(name, ReportKind::Line));
}

void ReportPage::draw(QPainter &painter) const {
    // Later components are drawn over earlier ones; hidden components keep their place but are
    // skipped.
    for (const auto &component : m_components)
        if (component->isVisible())
            component->draw(painter);
}
