/*
 * Holds control values in maps keyed by control id, so data exchange can run without widgets.
 * Setters create or overwrite an entry; getters return it, or a default for an id not set: empty
 * text, 0 for a check, -1 for an index or radio. Has accepts an id found in one of the maps.
 */
#pragma once
// A page's controls as plain values by control id, for exchanges without widgets.
#include <map>
#include <string>

#include "app/data_exchange.h"

class FakeControls final : public ControlAccess {
public:
    std::map<int, std::string> text;
    std::map<int, int> index, check, radio;
    int focused = 0; // the control a failed check focused

    bool Has(int id) const override { return text.count(id) || index.count(id) || check.count(id) || radio.count(id); }
    std::string GetText(int id) const override { return text.count(id) ? text.at(id) : std::string(); }
    void SetText(int id, const std::string& t) override { text[id] = t; }
    int GetIndex(int id) const override { return index.count(id) ? index.at(id) : -1; }
    void SetIndex(int id, int i) override { index[id] = i; }
    int GetCheck(int id) const override { return check.count(id) ? check.at(id) : 0; }
    void SetCheck(int id, int s) override { check[id] = s; }
    int GetRadio(int id) const override { return radio.count(id) ? radio.at(id) : -1; }
    void SetRadio(int id, int i) override { radio[id] = i; }
    void FocusAndSelect(int id) override { focused = id; }
};
