import { useState } from 'react';
import { SiteAddMenu, SiteTree, type SiteAddMenuProps, type SiteTreeProps } from '../../site';
import { SidePanel } from '../../shell';

export interface SitePanelProps {
  replie: boolean;
  onReplier: (replie: boolean) => void;
  compte: number;
  ajout: SiteAddMenuProps;
  liste: Omit<SiteTreeProps, 'enteteListe'>;
}

/** The "Site" panel on the left: the add menu in its header, the site list as its body. */
export function SitePanel({ replie, onReplier, compte, ajout, liste }: SitePanelProps) {
  const [enteteListe, setEnteteListe] = useState<HTMLDivElement | null>(null);
  return (
    <SidePanel
      title="Site"
      side="left"
      guide="layers"
      replie={replie}
      onReplier={onReplier}
      compte={compte}
      entete={
        <>
          <SiteAddMenu {...ajout} />
          <div className="site-entete-liste" ref={setEnteteListe} />
        </>
      }
    >
      <SiteTree {...liste} enteteListe={enteteListe} />
    </SidePanel>
  );
}
