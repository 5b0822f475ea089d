// Documents the host hands to the user: a file to keep, downloaded from the bytes the message
// carries, and a loading list to print, shown in a print view of this page (the print style
// sheet hides everything else) and given to the browser's print, which also saves as PDF.
const PRINT_VIEW = 'print-view';

function download(msg) {
  const bytes = Uint8Array.from(atob(msg.data), c => c.charCodeAt(0));
  const url = URL.createObjectURL(new Blob([bytes], { type: msg.type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = msg.name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function printView(msg) {
  let view = document.getElementById(PRINT_VIEW);
  if (!view) {
    view = document.createElement('div');
    view.id = PRINT_VIEW;
    document.body.appendChild(view);
    const sheet = document.createElement('link');
    sheet.rel = 'stylesheet';
    sheet.href = 'static/print.css';
    document.head.appendChild(sheet);
  }
  // The host escaped every text it put into the list.
  view.innerHTML = msg.html;
  const title = document.title;
  document.title = msg.title;
  document.body.classList.add('printing');
  window.addEventListener('afterprint', () => {
    document.body.classList.remove('printing');
    document.title = title;
  }, { once: true });
  window.print();
}

export function handleDocument(msg) {
  if (msg.t === 'download') download(msg);
  else if (msg.t === 'print') printView(msg);
}
