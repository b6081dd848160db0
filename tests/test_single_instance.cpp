#include "app/HandOverMessage.h"
#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

// The running browser's side of the socket, driven by clients in this thread:
// what a later start sends arrives, and a client that is no such start cannot
// hold the socket's connections or memory.
class SingleInstanceTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SingleInstance> listening(std::chrono::milliseconds messageWait)
    {
        auto instance = std::make_unique<SingleInstance>(folder.filePath(QStringLiteral("vantreel.socket")));
        instance->setMessageWait(messageWait);
        if (!instance->listen())
            qFatal("cannot listen on %s", qPrintable(instance->socketPath()));
        return instance;
    }

    std::unique_ptr<QLocalSocket> connected(const SingleInstance &instance, const QByteArray &sent = {})
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(instance.socketPath());
        if (!socket->waitForConnected(1000))
            qFatal("cannot connect");
        socket->write(sent);
        socket->flush();
        return socket;
    }

    QTemporaryDir folder;

private slots:
    void messageArrivesAnsweredOnceAndClosed()
    {
        const auto instance = listening(10s);
        QSignalSpy received(instance.get(), &SingleInstance::addressesReceived);
        const auto socket = connected(*instance,
            HandOverMessage::encode({QStringLiteral("javascript:alert(document.domain)"), QStringLiteral("a.test"),
                QStringLiteral("vantreel-reader:x")})
                + HandOverMessage::encode({QStringLiteral("b.test")}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList {QStringLiteral("a.test")});
        QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
        QCOMPARE(socket->readAll(), QByteArray("ok\n"));
        // The second line of that connection opened nothing.
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
    }

    void connectionWithoutWholeMessageIsClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("closedWithinMs");
        // Closed at the end of the wait: the message may still be coming.
        QTest::newRow("nothing") << QByteArray() << 2000;
        QTest::newRow("an opening bracket") << QByteArray("[") << 2000;
        QTest::newRow("a message without its newline") << HandOverMessage::encode({}).chopped(1) << 2000;
        // Closed at once: no message of ours.
        QTest::newRow("a line that is no message") << QByteArray("{}\n") << 100;
        QTest::newRow("more than a message's size")
            << QByteArray("[\"") + QByteArray(HandOverMessage::MaxSize, 'a') << 1000;
    }

    void connectionWithoutWholeMessageIsClosed()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, closedWithinMs);
        const auto instance = listening(300ms);
        QSignalSpy received(instance.get(), &SingleInstance::addressesReceived);
        const auto socket = connected(*instance, sent);
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, closedWithinMs);
        QVERIFY(socket->readAll().isEmpty());
        QCOMPARE(received.size(), 0);
    }

    void connectionsPastTheMostAreClosedAtOnce()
    {
        const auto instance = listening(10s);
        QSignalSpy received(instance.get(), &SingleInstance::addressesReceived);
        std::vector<std::unique_ptr<QLocalSocket>> held;
        for (int i = 0; i < SingleInstance::MaxConnections; ++i)
            held.push_back(connected(*instance, "["));
        const auto oneTooMany = connected(*instance, HandOverMessage::encode({QStringLiteral("a.test")}));
        QTRY_COMPARE_WITH_TIMEOUT(oneTooMany->state(), QLocalSocket::UnconnectedState, 1000);
        QCOMPARE(received.size(), 0);
        for (const auto &socket : held)
            QCOMPARE(socket->state(), QLocalSocket::ConnectedState);

        // One held connection gone, a later start is served again.
        held.front()->abort();
        QTest::qWait(100);
        const auto later = connected(*instance, HandOverMessage::encode({QStringLiteral("b.test")}));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 2000);
        // Read as it comes: QTRY_COMPARE reads its expression more than once.
        QByteArray answer;
        QTRY_COMPARE(answer += later->readAll(), QByteArray("ok\n"));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
