#pragma once

#include <QProcess>
#include <QStringList>

namespace molvar {

// A test server script (Python, from the system's interpreter) run on the
// loopback address for the life of the object. port() is 0 when it did
// not start; the server ends when its stdin closes.
class LoopbackServer
{
public:
    LoopbackServer(const QString &script, const QStringList &args)
    {
        m_process.setProgram(QStringLiteral(MOLVAR_SYSTEM_PYTHON));
        m_process.setArguments(QStringList{QStringLiteral(MOLVAR_MESSAGING_TEST_DIR "/") + script} + args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(-1);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~LoopbackServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished())
            m_process.kill();
        m_process.waitForFinished();
    }

    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace molvar
