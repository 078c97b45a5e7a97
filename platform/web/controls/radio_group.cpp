#include "web/controls/radio_group.h"

#include <charconv>

#include "rtl/typinfo.h"

const TClassInfo& TIWRadioGroup::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TIWRadioGroup>("TIWRadioGroup", &TIWControl::StaticClassInfo())
          .Object("Items", [](TIWRadioGroup& g) { return g.Items(); })
          .Prop("ItemIndex", &TIWRadioGroup::ItemIndex, &TIWRadioGroup::SetItemIndex)
          .Default(-1)
          .Prop("Editable", &TIWRadioGroup::Editable)
          .Default(true)
          .Event("OnClick", &TIWRadioGroup::OnClick)
          .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWRadioGroup)

bool TIWRadioGroup::DispatchEvent(const std::string& Event, const std::string& Arg) {
  if (Event != "click" || !Editable) return false;
  int index = -1;
  auto r = std::from_chars(Arg.data(), Arg.data() + Arg.size(), index);
  if (r.ec != std::errc() || r.ptr != Arg.data() + Arg.size() || index < 0 || index >= FItems.Count()) return false;
  FItemIndex = index;
  if (OnClick) OnClick(this);
  return true;
}

void TIWRadioGroup::RenderAttributes(THtmlWriter& W) const {
  W.Attr("role", "radiogroup").Attr("data-kel-radio", "");
  if (!Enabled() || !Editable) W.Attr("aria-disabled", "true");
}

void TIWRadioGroup::RenderContent(THtmlWriter& W) const {
  bool accepts = Enabled() && Editable;
  for (int i = 0; i < FItems.Count(); ++i) {
    W.Raw("<label class=\"kel-radio\"><input type=\"radio\"").Attr("name", Name()).Attr("value", i);
    W.Attr("id", Name() + "_" + std::to_string(i));
    if (i == FItemIndex) W.Raw(" checked");
    if (!accepts) W.Raw(" disabled");
    W.Raw("> ").Raw(FItems.Strings(i)).Raw("</label><br>");
  }
}
