#pragma once
// ZeftDoubleDbScope: names two drawings for the length of a scope, the one data comes from
// (first) and the one it goes to (second), for code that copies between drawings. Code deep
// inside such a copy asks getStat which two drawings are in force and translates what belongs
// to one drawing (object ids of linetypes, styles) into the other. Scopes nest; the innermost
// one is in force.

class QvDbDatabase;

class ZeftDoubleDbScope {
  public:
    ZeftDoubleDbScope(QvDbDatabase* first, QvDbDatabase* second);
    // Ends this scope wherever it stands among the live ones.
    ~ZeftDoubleDbScope();
    ZeftDoubleDbScope(const ZeftDoubleDbScope&) = delete;
    ZeftDoubleDbScope& operator=(const ZeftDoubleDbScope&) = delete;

    QvDbDatabase* first() const { return m_first; }
    QvDbDatabase* second() const { return m_second; }

    // The two drawings of the innermost live scope; true when there is one. Outside every scope
    // both are null, so they compare equal and nothing is translated.
    static bool getStat(QvDbDatabase*& first, QvDbDatabase*& second);

  private:
    QvDbDatabase* m_first;
    QvDbDatabase* m_second;
};
