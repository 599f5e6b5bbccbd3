#pragma once

#include <QObject>
#include <functional>

namespace document {

// Runs call on the thread receiver lives on, after what is queued there already. The hand-off
// goes through Qt's event queue, whose locks ThreadSanitizer cannot see: it is told here, so that
// what the caller made before is known to come before the call.
void QueueCall(QObject* receiver, std::function<void()> call);

// The end of a thread's work as its owner sees it once QThread::wait() returned: Qt does not join
// its threads, so ThreadSanitizer is told here. WorkEnds is the last thing the thread does.
void WorkEnds(const void* thread);
void WorkEnded(const void* thread);

}  // namespace document
