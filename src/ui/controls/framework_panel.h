// The framework's panel (TPanel): a filled, centred caption in a raised or lowered bevel.
#pragma once

#include <QLabel>

namespace oru::ui {

class FrameworkPanel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(BevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(BevelCut BevelInner READ bevelInner WRITE setBevelInner)
public:
    // Skins write them as bvNone, bvLowered, bvRaised, bvSpace.
    enum class BevelCut { None, Lowered, Raised, Space };
    Q_ENUM(BevelCut)

    explicit FrameworkPanel(QWidget* parent = nullptr);

    // No outer bevel removes the frame; a lowered bevel, outer or inner, sinks it.
    BevelCut bevelOuter() const { return m_outer; }
    void setBevelOuter(BevelCut cut);
    BevelCut bevelInner() const { return m_inner; }
    void setBevelInner(BevelCut cut);

private:
    BevelCut m_outer = BevelCut::Raised;
    BevelCut m_inner = BevelCut::None;
};

}  // namespace oru::ui
