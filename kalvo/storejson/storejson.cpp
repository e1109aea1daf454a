/*
 * Writes the store as one JSON object, with the hardware list first and then each survey with its
 * fields, data values and text renderings. Each survey's value texts are built once in an
 * EscapedValueTexts and reused by the three long renderings, which JsonTextOut streams straight
 * into JSON strings. The same NumberFormat is used for every survey. The writer stops before a
 * survey once the sink has failed.
 */
#include "kalvo/storejson/storejson.h"

#include "kalvo/store/numbertext.h"
#include "kalvo/store/shortdecimal.h"
#include "kalvo/store/surveytext.h"
#include "kalvo/store/tmd.h"
#include "kalvo/storejson/bytesink.h"
#include "kalvo/storejson/jsontextout.h"
#include "kalvo/storejson/jsonwriter.h"

#include <stdexcept>

namespace {

// A rendering that raises its conversion error is written as null.
template <typename Render> void rendering(JsonWriter &json, const char *name, Render render) {
    // The key comes first. render() runs before string() opens the quote, so a throw leaves only
    // the key, and null completes it.
    json.key(name);
    try {
        json.string(render());
    } catch (const std::exception &) {
        json.null();
    }
}

// The three long texts go straight into the JSON string, each value's text
// made once for all of them.
template <typename Write>
void directRendering(JsonWriter &json, const char *name, const EscapedValueTexts &values,
                     Write write) {
    json.key(name);
    // Nothing else may be written to json until endString().
    json.beginString();
    JsonTextOut out(json, values);
    write(out);
    json.endString();
}

void writeSurvey(JsonWriter &json, const Survey &survey, const NumberFormat &format,
                 EscapedValueTexts &values) {
    json.open('{');
    json.key("id");
    json.integer(survey.id());
    json.key("hardwareId");
    json.integer(survey.hardwareId());
    json.key("surveyDate");
    json.string(survey.surveyDate());
    json.key("nbMeasurements");
    json.integer(survey.nbMeasurements());
    json.key("pressure");
    json.integer(survey.pressure());
    json.key("blackValue");
    json.number(survey.blackValue());
    json.key("redValue");
    json.number(survey.redValue());
    json.key("reference");
    json.string(survey.reference());
    json.key("noBaseValues");
    json.boolean(survey.noBaseValues());
    json.key("noBlackBase");
    json.boolean(survey.noBlackBase());
    json.key("noRedBase");
    json.boolean(survey.noRedBase());
    json.key("data");
    json.open('[');
    // Slots are indexed by the data's place in the survey, so each survey starts from an empty
    // list, with the room already reserved kept.
    values.clear();
    for (const Data &data : survey.dataList()) {
        json.open('{');
        json.key("surveyId");
        json.integer(data.surveyId());
        json.key("id");
        json.integer(data.id());
        json.key("dataValue");
        // The decimal is found once and used both for the JSON number and for the aligned text.
        const std::optional<ShortDecimal> decimal = shortDecimal(data.dataValue());
        json.number(data.dataValue(), decimal);
        // Values are added in list order, which is the index JsonTextOut later looks up.
        values.add(format, data.dataValue(), decimal);
        json.key("sensor");
        // The sensor letter reads as Latin-1, as QChar(char) takes it.
        const char16_t sensor = uchar(data.sensor());
        json.string(QStringView(&sensor, 1));
        json.close('}');
    }
    json.close(']');
    // This must come after the data loop, since the renderings read every value's slot.
    directRendering(json, "surveyText", values,
                    [&](JsonTextOut &out) { writeSurveyText(out, survey, format); });
    directRendering(json, "redValuesText", values,
                    [&](JsonTextOut &out) { writeValuesText(out, survey, 'R', format); });
    directRendering(json, "blackValuesText", values,
                    [&](JsonTextOut &out) { writeValuesText(out, survey, 'B', format); });
    rendering(json, "frenchDateText", [&] { return survey.frenchDateText(); });
    rendering(json, "englishDateText", [&] { return survey.englishDateText(); });
    rendering(json, "time12Text", [&] { return survey.time12Text(); });
    rendering(json, "time24Text", [&] { return survey.time24Text(); });
    json.close('}');
}

} // namespace

bool writeStoreJson(const TMD &store, ByteSink &sink) {
    JsonWriter json(sink);
    json.open('{');
    json.key("hardware");
    json.open('[');
    for (const auto &hardware : store.hardwareList()) {
        json.open('{');
        json.key("id");
        json.integer(hardware->id());
        json.key("serialSwitchBox");
        json.integer(hardware->serialSwitchBox());
        json.key("serialNbVEK");
        json.integer(hardware->serialNbVEK());
        json.key("serialNbPCB");
        json.integer(hardware->serialNbPCB());
        json.close('}');
    }
    json.close(']');
    json.key("surveys");
    json.open('[');
    // The default locale, read once for the whole store.
    const NumberFormat format;
    EscapedValueTexts values;
    for (const auto &survey : store.surveyList()) {
        // No use rendering the rest for an output that is gone.
        if (sink.failed())
            return false;
        writeSurvey(json, *survey, format, values);
    }
    json.close(']');
    json.close('}');
    // The line end sits outside the JSON value, after the final brace.
    json.raw("\n");
    // This flushes the last partial buffer and then finishes the sink. Only then has every block
    // been written.
    return json.finish();
}

QByteArray storeToJson(const TMD &store) {
    ByteArraySink sink;
    // ByteArraySink never fails a write, so the result can be ignored.
    writeStoreJson(store, sink);
    return sink.bytes();
}
