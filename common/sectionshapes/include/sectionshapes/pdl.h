#pragma once
// The profile definition language seen from outside: the analyser that runs a definition script
// (given, or from a catalogue record) into the attached cross-section, and the presenter that
// writes a cross-section back as script.

#include <memory>

#include <corelib/zeftstring.h>
#include <qvhost/qvarray.h>
#include <sectionshapes/builder.h>
#include <sectionshapes/export.h>

class ZEFTDBProfileData;
class ZEFTPDLInterpreter;

class SECTIONSHAPES_API ZEFTPDLAnalyser : public ZEFTSectionAnalyser {
  public:
    ZEFTPDLAnalyser();
    // The copy shares the attached cross-section but gets its own interpreter and no messages.
    ZEFTPDLAnalyser(const ZEFTPDLAnalyser& other);
    // Copies the attached cross-section only; interpreter and messages stay.
    ZEFTPDLAnalyser& operator=(const ZEFTPDLAnalyser& other);
    ~ZEFTPDLAnalyser();

    // Runs text into the attached cross-section (without one the script still runs and checks
    // its arguments). The number of messages: 0 when the script ran without any.
    int setDefinition(const wchar_t* text);
    // True when a constant of that name existed, false when it was added.
    bool setConstant(const wchar_t* name, double value);
    // The messages of the last run.
    void getLastErrors(QvArray<ZEFTString>& out) const;
    // Publishes the record's values as the "db.*" constants, runs its script and scales the
    // attached cross-section by the record's cross factor (whether the run succeeded or not).
    int setDefinitionByData(ZEFTDBProfileData& record, double slopeFactor);

    // The first digit of the number assigned to the next name ending in "slope" ("slope = 8"),
    // so that a caller can overwrite it in place; null when there is none.
    static wchar_t* findNextSlopeValue(wchar_t* text);

  private:
    std::unique_ptr<ZEFTPDLInterpreter> m_interpreter;
    QvArray<ZEFTString> m_messages;
};

class SECTIONSHAPES_API ZEFTPDLPresenter : public ZEFTSectionPresenter {
  public:
    ZEFTPDLPresenter() = default;
    ZEFTPDLPresenter(const ZEFTPDLPresenter& other) = default;
    ZEFTPDLPresenter& operator=(const ZEFTPDLPresenter& other) = default;
    ~ZEFTPDLPresenter() = default;

    // The script of attached cross-section index; false (and out empty) past the list or for
    // a null entry. The text reads back into the same geometry, '.' as decimal point always.
    bool getDefinition(ZEFTString& out, unsigned int index) const;
};
