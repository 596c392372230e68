// The benchmark's documents written with iText 2 (a peer, for comparison).
import com.lowagie.text.Document;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfContentByte;
import com.lowagie.text.pdf.PdfWriter;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;

public class ItextPeer implements JavaBench.Writer {
  static final float[][] DASHES = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};

  @Override
  public void text(String path, int pages, String[] lines) throws Exception {
    try (OutputStream out = new BufferedOutputStream(new FileOutputStream(path), 1 << 16)) {
      Document doc = new Document(new Rectangle(595.3f, 841.9f));
      PdfWriter writer = PdfWriter.getInstance(doc, out);
      doc.open();
      BaseFont font = BaseFont.createFont(BaseFont.HELVETICA, BaseFont.WINANSI, false);
      PdfContentByte cb = writer.getDirectContent();
      for (int p = 0; p < pages; ++p) {
        if (p != 0)
          doc.newPage();
        cb.beginText();
        cb.setFontAndSize(font, 10);
        cb.moveText(50, 800);
        for (int l = 0; l < 60; ++l) {
          if (l != 0)
            cb.moveText(0, -12.5f);
          cb.showText(lines[p * 60 + l]);
        }
        cb.endText();
      }
      doc.close();
    }
  }

  @Override
  public void vector(String path, int pages, double[] v) throws Exception {
    try (OutputStream out = new BufferedOutputStream(new FileOutputStream(path), 1 << 16)) {
      Document doc = new Document(new Rectangle(595.3f, 841.9f));
      PdfWriter writer = PdfWriter.getInstance(doc, out);
      doc.open();
      PdfContentByte cb = writer.getDirectContent();
      int k = 0;
      for (int p = 0; p < pages; ++p) {
        if (p != 0)
          doc.newPage();
        for (int i = 0; i < 400; ++i, k += 8) {
          cb.setLineWidth((float) v[k]);
          int dash = (int) v[k + 1];
          if (dash == 4)
            cb.setLineDash(0);
          else
            cb.setLineDash(DASHES[dash], (float) v[k + 2]);
          float x = (float) v[k + 3], y = (float) v[k + 4], a = (float) v[k + 5],
              b = (float) v[k + 6], c = (float) v[k + 7];
          switch (i % 4) {
            case 0:
              cb.moveTo(x, y);
              cb.lineTo(a, b);
              cb.stroke();
              break;
            case 1:
              cb.rectangle(x, y, a, b);
              if (c < 0.5)
                cb.fillStroke();
              else
                cb.stroke();
              break;
            case 2:
              cb.circle(x, y, a);
              if (c < 0.5)
                cb.fill();
              else
                cb.stroke();
              break;
            default:
              cb.moveTo(x, y);
              cb.curveTo(x, y, a, b, c, x);
              cb.stroke();
              break;
          }
        }
      }
      doc.close();
    }
  }
}
