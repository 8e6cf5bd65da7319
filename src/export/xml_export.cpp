/*
 * Writes a discharge summary as XML, piece by piece, into a file the caller has already opened.
 * Write first reads the settings and the unit factors and emits the site, rating, system and setup
 * sections from them. It then reads the station values in display units, emits one element group
 * per station in index order, and finishes with the totals. XmlWriter gives the value elements one
 * shape; free text goes through its Text method and so through XmlEscape, while Value writes its
 * argument as given.
 */
#include "export/xml_export.h"

#include "components/text_format.h"
#include "export/orv_exporter_values.h"
#include "export/station_values.h"

namespace tarvik {

namespace {

// Holds only a reference to the file, so it must not outlive it; Write keeps it as a local for
// that reason.
class XmlWriter {
  public:
    explicit XmlWriter(ExportFile& file) : file_(file) {}

    // A value element on its own line after two tabs.
    void Value(std::string_view name, std::string_view unit, std::string_view value) {
        // The break goes in front of the element and none follows it, so whatever is written next
        // has to start its own line.
        file_.Write("\r\n\t\t");
        file_.Write(Format("<%s unit=\"%s\">", name, unit));
        file_.Write(value);
        file_.Write(Format("</%s>", name));
    }
    // Use this rather than Value for free text: an unescaped ampersand or angle bracket in a site
    // name would make the document malformed.
    void Text(std::string_view name, std::string_view value) {
        Value(name, "none", XmlEscape(value));
    }
    void Line(std::string_view text) { file_.Line(text); }

  private:
    ExportFile& file_;
};

}  // namespace

// Works in one pass over the source, so the ampersands it inserts are not escaped again: A&B<C
// becomes A&amp;B&lt;C. Quotes pass unchanged, so the result suits element content but not a
// quoted attribute value.
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

bool COrvXmlExport::Write(ExportFile& file) {
    lastError_.clear();
    // Both trees are dereferenced at once, so the data must already hold them when Write is
    // called.
    const ExportSettings s = ReadExportSettings(*data_.SettingsTree(), *data_.SystemTree());
    const UnitFactors u = UnitFactorsFor(s.unitSystem);
    XmlWriter xml(file);

    file.Write("<?xml version=\"1.0\"?>");
    xml.Line("<?xml-stylesheet type=\"text/xsl\"?>");
    xml.Line("<DISCHARGEMEASUREMENTSUMMARY>");
    xml.Line("<SITEINFORMATION>");
    xml.Text("SITENAME", s.siteName);
    xml.Text("SITENUMBER", s.siteNumber);
    xml.Text("SITELOCATION", s.siteLocation);
    xml.Line("</SITEINFORMATION>");
    xml.Line("<MEASUREMENTINFORMATION>");
    xml.Value("MEASUREMENTNUMBER", "none", Format("%d", s.measurementNumber));
    xml.Line("</MEASUREMENTINFORMATION>");
    xml.Line("<PERSONNELANDEQUIPMENT>");
    xml.Text("PARTY", s.party);
    xml.Text("BOATMOTORPLATFORM", s.boat);
    xml.Line("</PERSONNELANDEQUIPMENT>");
    xml.Line("<RATINGINFORMATION>");
    xml.Value("RATINGDISCHARGE", u.dischargeUnit, Fixed(s.ratedDischargeInM3 * u.discharge, 2));
    xml.Line("</RATINGINFORMATION>");
    xml.Line("<SYSTEMINFORMATION>");
    xml.Text("SERIALNUMBER", s.serialNumber);
    // The setting counts tenths, so a stored 35 is printed as 3.5.
    xml.Value("FIRMWAREVERSION", "none", Fixed(s.softwareVersion * 0.1, 1));
    xml.Value("SYSTEMFREQUENCY", "kHz", XmlFrequencyText(s.systemFreq));
    xml.Text("CORRANTISVER", s.applicationVersion);
    xml.Line("</SYSTEMINFORMATION>");
    xml.Line("<SYSTEMSETUP>");
    xml.Value("NUMBEROFCELLS", "none", Format("%d", s.numberOfCells));
    // Centimetres become metres first, because the length factor applies to metres: 50 cm with a
    // factor of 1 gives 0.50.
    xml.Value("CELLSIZE", u.lengthUnit, Fixed(s.cellSizeInCm * 0.01 * u.length, 2));
    xml.Value("BLANKINGDISTANCE", u.lengthUnit, Fixed(s.blankingDistanceInCm * 0.01 * u.length, 2));
    xml.Value("MEASUREMENTMODE", "none", s.MeasurementMode());
    xml.Value("AZIMUTH", "deg", Fixed(s.azimuth, 1));
    xml.Value("MAGNETICDECLINATION", "deg", Fixed(s.magneticDeclination, 1));
    xml.Value("SALINITY", "ppt", Fixed(s.salinity, 1));
    xml.Line("</SYSTEMSETUP>");

    const ExportStations st(data_);
    // These values arrive in display units and carry their own unit names, so the factors in u
    // must not be applied to them again.
    const StationValues v = ReadStationValues(st, ExportUnit::Display);

    xml.Line("<x:stations xmlns:x=\"urn:stations\">");
    for (int i = 0; i < st.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool edge = st.IsEdge(i);
        xml.Line(Format("\t<station id=\"%d\">", i));
        xml.Value("edge", "none", edge ? EdgeName(i, st.Count(), true, s.startEdge) : "NOEDGE");
        xml.Value("distance", v.location.unit, FixedOrEmpty(v.location.At(k), 2));
        xml.Value("width", v.location.unit, FixedOrEmpty(v.Width(k), 2));
        xml.Value("depth", v.depth.unit, FixedOrEmpty(v.depth.At(k), 2));
        // An edge station reports zero seconds without a call to DurationSeconds.
        xml.Value(
            "time", "s",
            edge ? std::string("0") : Format("%d", st.DurationSeconds(i, s.averagingInterval)));
        xml.Value("icethickness", v.iceThickness.unit, FixedOrEmpty(v.iceThickness.At(k), 2));
        xml.Value("icedepth", v.iceDepth.unit, FixedOrEmpty(v.iceDepth.At(k), 2));
        xml.Value("meanvelocity", v.speed.unit, FixedOrEmpty(v.speed.At(k), 2));
        xml.Value("velocitycorrection", v.factor.unit, FixedOrEmpty(v.factor.At(k), 2));
        xml.Value("area", v.area.unit, FixedOrEmpty(v.area.At(k), 2));
        xml.Value("discharge", v.discharge.unit, FixedOrEmpty(v.discharge.At(k), 2));
        xml.Line("\t</station>");
    }
    xml.Line("\t<TOTALS>");
    // Totals come from the unrounded values, so they can differ from the sum of the printed rows:
    // three areas of 0.004 print as 0.00 each but total 0.01.
    xml.Value("WIDTH", v.location.unit, Fixed(v.WidthSum(), 2));
    xml.Value("AREA", v.area.unit, Fixed(v.area.Sum(), 2));
    xml.Value("DISCHARGE", v.discharge.unit, Fixed(v.discharge.Sum(), 2));
    xml.Line("\t</TOTALS>");
    xml.Line("</x:stations>");
    xml.Line("</DISCHARGEMEASUREMENTSUMMARY>");
    file.Write("\r\n");
    return true;
}

}  // namespace tarvik
