// Error screens asked for by threads that must not draw or wait for a key (the judge, input and auto-player
// threads): each message is logged when posted and shown later, in posting order, by the thread that draws.
#pragma once

#include <string>

// Any thread. Logs the message and queues it for showPostedErrorMessages.
void postErrorMessage(const std::string& message);
// The drawing thread. Shows every queued message through showErrorMessage, oldest first; the number shown.
int showPostedErrorMessages();
