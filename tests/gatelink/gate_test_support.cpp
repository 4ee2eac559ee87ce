// Recorders and small helpers of the gate link tests.
#include "gate_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "config/site_settings.h"
#include "gatelink/message_coder.h"

namespace oru::gatelink::testing {

// An error reads "box[caption](error) text" and any other icon "box[caption] text". The three
// values go in with one arg call, so a percent sign and digit inside a text is not taken as a
// placeholder.
void EffectLog::showMessage(const QString& caption, const QString& text, Icon icon) {
    events << QStringLiteral("box[%1]%2 %3")
                  .arg(caption, icon == Icon::Error ? QStringLiteral("(error)") : QString(), text);
}

// The link keeps pointers to this object's recorder and the handlers capture this, so the object
// must stay where it was built.
RecordedLink::RecordedLink(const config::SiteSettings& site) : link(site.gate(), site.codec()) {
    link.setMessagePresenter(&effects);
    link.setAccountDialogs(&effects);
    QObject::connect(&link, &GateLink::status, [this](TMessageType type, const QString& text) {
        statuses.append({type, text});
    });
    QObject::connect(&link, &GateLink::loginButtonsEnabled, [this](bool on) { buttons.append(on); });
}

// The condition is tested before the clock, so one that already holds returns true without running
// any events.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Without a body the packet is 46 bytes: two marks and 44 symbols. The body is added as given, so
// the caller encodes it.
QByteArray messagePacket(uint16_t ident, int32_t recog, const QByteArray& body) {
    const config::GateSettings gate = config::SiteSettings::defaults();
    const TMessageCoder coder(gate.gateDefaultPassword.toLatin1(), gate.gateAlphabet.toLatin1());
    TDefaultMessage m;
    m.Ident = ident;
    m.Recog = recog;
    return "#" + coder.EncodeMessage(m) + body + "!";
}

}  // namespace oru::gatelink::testing
