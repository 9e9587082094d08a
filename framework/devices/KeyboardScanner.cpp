#include "framework/devices/KeyboardScanner.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/devices/OposResult.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>

namespace qv {

KeyboardScanner::KeyboardScanner(const QString &eventDevice, const QString &layout, QObject *parent)
    : ScannerBackend(parent), m_eventDevice(eventDevice), m_layout(layout), m_decoder(layout)
{
}

KeyboardScanner::~KeyboardScanner()
{
    release();
}

QString KeyboardScanner::problem() const
{
    if (m_decoder.layoutKnown())
        return QString();
    return m_layout.trimmed().isEmpty()
               ? _("the desktop's keyboard layout is not known.")
               : Format(_("the keyboard layout %s is not known."), {m_layout});
}

int KeyboardScanner::claim()
{
    if (m_fd >= 0)
        return OPOS_SUCCESS;
    const int fd =
        ::open(QFile::encodeName(m_eventDevice).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENODEV || errno == ENXIO ? OPOS_E_NOHARDWARE
                                                                    : OPOS_E_FAILURE;
    if (::ioctl(fd, EVIOCGRAB, 1) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EBUSY ? OPOS_E_CLAIMED : OPOS_E_FAILURE;
    }
    m_fd = fd;
    m_decoder.reset();
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &KeyboardScanner::readEvents);
    return OPOS_SUCCESS;
}

void KeyboardScanner::release()
{
    if (m_fd < 0)
        return;
    m_notifier.reset();
    ::ioctl(m_fd, EVIOCGRAB, 0);
    ::close(m_fd);
    m_fd = -1;
}

void KeyboardScanner::readEvents()
{
    input_event events[64];
    for (;;) {
        const ssize_t bytes = ::read(m_fd, events, sizeof events);
        if (bytes <= 0) {
            // An unplugged device reads as an error for good; stop listening until a new claim.
            if (bytes == 0 || (errno != EAGAIN && errno != EINTR)) {
                m_notifier->setEnabled(false);
                emit lost();
            }
            return;
        }
        for (size_t i = 0; i < size_t(bytes) / sizeof(input_event); ++i) {
            if (events[i].type != EV_KEY)
                continue;
            if (std::optional<QString> scan = m_decoder.keyEvent(events[i].code, events[i].value))
                emit scanned(*scan);
        }
    }
}

}  // namespace qv
