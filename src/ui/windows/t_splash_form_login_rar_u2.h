// The application's main window: taskbar button and title, the skin's layer of pictures under the controls, the
// one-second timer. It holds the skinned main window as a frameless child so both always move as one.
#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace oru::ui {

class ISplashHost;
class TMainForm;

class TSplashForm_Login_RarU2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 714;
    static constexpr int kDesignHeight = 344;

    explicit TSplashForm_Login_RarU2(ISplashHost* host, QWidget* parent = nullptr);

    void setMainForm(TMainForm* form) { m_mainForm = form; }
    TMainForm* mainForm() const { return m_mainForm; }

    // On a 32-bit display the window is borderless and translucent and shows the layer; otherwise it is a plain
    // window with border and caption. Decided before the window is first shown.
    void setDisplay32(bool on);
    bool display32() const { return m_display32; }

    // Takes the main window's size (its position is this window's).
    void takeBounds(const QSize& size);
    // Puts the main window over this one and in front.
    void AlginMainForm();
    // Repaints the layer from the main window's hidden pictures.
    void UpdateForm();
    const QImage& layer() const { return m_layer; }

    // Windows brought in front, when visible, whenever the application is activated (the account and settings
    // dialogs).
    void addFrontWindow(QWidget* window);
    // What a second launcher of the same title asks for.
    void bringToFront();

    QTimer* timer() { return &m_timer; }
    // The timer's work: prune ended processes, connect the server a filled tree asked for.
    void TimerTimer();

    // Everything the player sees of the launcher: the layer with the controls on it.
    QImage render();

    // Shows a picture of the window's first frame from an earlier start until the skin's own layer and controls
    // are ready, and returns once it is on screen (or after a short bound). Call before the main window loads.
    void showFirstFrame(const QImage& picture);
    bool showingFirstFrame() const { return !m_firstFrame.isNull(); }
    // Receives render() once, right after the first frame the loaded skin painted itself.
    void setFirstFrameSink(std::function<void(const QImage&)> sink) { m_firstFrameSink = std::move(sink); }

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void applicationActivated();
    void updateInputRegion();

    ISplashHost* m_host;
    QPointer<TMainForm> m_mainForm;
    QList<QPointer<QWidget>> m_frontWindows;
    QImage m_layer;
    QImage m_firstFrame;
    std::function<void(const QImage&)> m_firstFrameSink;
    QTimer m_timer;
    bool m_display32 = false;
    bool m_inputRegionPending = false;
    bool m_skinFrameShown = false;
};

}  // namespace oru::ui
