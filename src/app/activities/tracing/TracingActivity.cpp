/*
 * Describes the tracing screen in one ScreenKind value: its name, a list of strings, and a lambda
 * that makes a new TracingView on each call.
 */
#include "app/activities/tracing/TracingActivity.h"

#include "app/activities/tracing/TracingView.h"

ScreenKind tracingActivity() {
    return {5,
            "tracingView",
            [] { return std::make_shared<TracingView>(); },
            {
                "TracingGridInstructions",
                "TracingInstructions",
                "TracingStrokeDone",
                "TracingStrokeFailed",
                "TracingRetry",
                "TracingWatch",
                "TracingPraise",
            },
            false};
}
