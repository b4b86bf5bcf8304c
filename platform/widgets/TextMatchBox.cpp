/*
 * Builds a group box of three radio buttons, one per TextMatch value, and converts between the
 * checked button and that value.
 */
#include "platform/widgets/TextMatchBox.h"

#include <QHBoxLayout>
#include <QRadioButton>

TextMatchBox::TextMatchBox(QWidget *parent) : QGroupBox(QStringLiteral("匹配方式"), parent)
{
    auto *layout = new QHBoxLayout(this);
    m_anyPart = new QRadioButton(QStringLiteral("任意部分"), this);
    m_fromStart = new QRadioButton(QStringLiteral("从开头匹配"), this);
    m_whole = new QRadioButton(QStringLiteral("完全匹配"), this);
    m_anyPart->setObjectName(QStringLiteral("MatchAnyPart"));
    m_fromStart->setObjectName(QStringLiteral("MatchFromStart"));
    m_whole->setObjectName(QStringLiteral("MatchWhole"));
    // The buttons share one parent, so Qt keeps them mutually exclusive: checking one in setMatch
    // unchecks the others.
    m_anyPart->setChecked(true);
    layout->addWidget(m_anyPart);
    layout->addWidget(m_fromStart);
    layout->addWidget(m_whole);
}

TextMatch TextMatchBox::match() const
{
    // AnyPart is the fallback, so a box with no button checked still reads as AnyPart.
    return m_whole->isChecked()       ? TextMatch::Whole
           : m_fromStart->isChecked() ? TextMatch::FromStart
                                      : TextMatch::AnyPart;
}

void TextMatchBox::setMatch(TextMatch match)
{
    (match == TextMatch::Whole ? m_whole : match == TextMatch::FromStart ? m_fromStart : m_anyPart)->setChecked(true);
}
