#pragma once

#include <QString>

class ConnectionQuery;
class HtmlEngine;
class SpeechVoice;

// What the main window is given rather than making for itself, so that tests
// can hand it fakes and their own values. The program wires the real ones
// once, at start-up.
struct MainServices {
    HtmlEngine &engine;
    SpeechVoice &voice;
    ConnectionQuery &connection;
};

struct MainSettings {
    QString startPage; // opened once, after the window is on screen
};
