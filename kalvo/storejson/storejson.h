#pragma once
#include <QByteArray>

class ByteSink;
class TMD;

// The whole store as one JSON object (UTF-8) and a line end: hardware, surveys
// with their values and every text rendering, keys in a fixed order. Written
// as it goes; false when the sink failed, in which case the writing stops at
// the next survey.
bool writeStoreJson(const TMD &store, ByteSink &sink);

// The same bytes in memory.
QByteArray storeToJson(const TMD &store);
