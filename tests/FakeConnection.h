#pragma once

#include "sysinfo/ConnectionQuery.h"

// A connection state fixed by the test.
class FakeConnection final : public ConnectionQuery {
public:
    ConnectionState query() override
    {
        ++queries;
        return state;
    }

    ConnectionState state{true, INTERNET_CONNECTION_LAN};
    int queries = 0;
};
