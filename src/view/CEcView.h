// The data view of a document window.
// Holds the least the application needs until the view subsystem lands.
#pragma once

class CEcView
{
public:
    CEcView();
    ~CEcView();
    CEcView(const CEcView&) = delete;
    CEcView& operator=(const CEcView&) = delete;

    int m_iPrintAccepted = 1;
};
