// The skin's text edit: a grey help text while empty and unfocused, text centred vertically, Enter swallowed.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

namespace oru::ui {

class TuEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString HelpText READ HelpText WRITE setHelpText)
    Q_PROPERTY(QColor HelpTextColor READ helpTextColor WRITE setHelpTextColor)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)
public:
    explicit TuEdit(QWidget* parent = nullptr);

    QString HelpText() const { return m_helpText; }
    void setHelpText(const QString& text);
    QString defaultHelpText() const { return m_defaultHelpText; }

    QFont HelpTextFont() const { return m_helpFont; }
    void setHelpTextFont(const QFont& font);
    QColor helpTextColor() const { return m_helpColor; }
    void setHelpTextColor(const QColor& colour);

    // The three-dimensional look (the framework's Ctl3D), which changes the centring margin.
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);

    // Whether the help text is drawn now.
    bool showsHelpText() const;
    // Top of the text rectangle after vertical centring.
    int textTop() const;

    // Focus handling attached when the main window binds the edit: entering clears a shown help text, leaving an
    // empty edit restores the default help text.
    void setHelpTextHandling(bool on) { m_helpHandling = on; }

protected:
    // Sets the current help text without touching the default one (the descendants' built-in hints).
    void setInitialHelpText(const QString& text) { m_helpText = text; }

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void centreText();

    QString m_helpText;
    QString m_defaultHelpText;
    QFont m_helpFont;
    QColor m_helpColor{0xC0, 0xC0, 0xC0};
    bool m_ctl3D = true;
    bool m_helpHandling = false;
};

}  // namespace oru::ui
